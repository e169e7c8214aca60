#pragma once
// A synchronous write stream over a socket descriptor that never blocks: a full send buffer is
// reported as asio::error::would_block, so that the caller can go on asynchronously.
// On a connection that is closed right after the writes, each write's last, partly filled segment
// is held back (MSG_MORE), so that the close sends it together with the FIN: one segment fewer.
#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/system/system_error.hpp>

#include <sys/socket.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstddef>

namespace velmar::network {

class SocketWriter {
public:
    enum class Then { stays_open, closes };
    explicit SocketWriter(int fd, Then then = Then::stays_open)
        : fd_(fd), flags_(MSG_DONTWAIT | MSG_NOSIGNAL | (then == Then::closes ? MSG_MORE : 0)) {}

    template <class ConstBufferSequence>
    std::size_t write_some(const ConstBufferSequence& buffers, boost::system::error_code& ec) {
        constexpr std::size_t kMaxPieces = 16;
        iovec pieces[kMaxPieces];
        std::size_t count = 0;
        for (auto it = boost::asio::buffer_sequence_begin(buffers);
             it != boost::asio::buffer_sequence_end(buffers) && count < kMaxPieces; ++it) {
            const boost::asio::const_buffer piece(*it);
            if (piece.size() == 0) continue;
            pieces[count++] = iovec{const_cast<void*>(piece.data()), piece.size()};
        }
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = count;
        for (;;) {
            const ssize_t sent = ::sendmsg(fd_, &message, flags_);
            if (sent >= 0) {
                ec = {};
                return static_cast<std::size_t>(sent);
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) ec = boost::asio::error::would_block;
            else ec.assign(errno, boost::system::system_category());
            return 0;
        }
    }

    template <class ConstBufferSequence>
    std::size_t write_some(const ConstBufferSequence& buffers) {
        boost::system::error_code ec;
        const std::size_t sent = write_some(buffers, ec);
        if (ec) throw boost::system::system_error(ec, "write_some");
        return sent;
    }

private:
    int fd_;
    int flags_;
};

}  // namespace velmar::network
