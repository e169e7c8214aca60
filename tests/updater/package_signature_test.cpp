/*
 * Checks which combinations of package, detached signature and trusted publisher file are
 * accepted, and with which reason the others are refused. The fixture starts from a valid set on
 * disk; a test then replaces one or more of the files and asks refusal() for the outcome. Reasons
 * are compared as text because callers show them to the user.
 */
#include "updater/package_signature.hpp"

#include "signing.hpp"
#include "support/temp_dir.hpp"
#include "test_pki.hpp"

#include <gtest/gtest.h>

namespace velmar::updater {
namespace {

namespace fs = std::filesystem;
using test::write_bytes;

class PackageSignature : public ::testing::Test {
protected:
    void SetUp() override {
        write_bytes(package, contents);
        write_bytes(sig, test::sign(publisher.get(), contents));
        test::write_public_key(publisher.get(), publisher_pem);
    }

    // The reason text of the refusal, or "" when the package is accepted.
    std::string refusal(const fs::path& trusted) const {
        // Only SignatureError counts as a refusal. An exception of another type leaves the helper
        // and fails the test.
        try {
            verify_package_signature(package, sig, trusted);
            return "";
        } catch (const SignatureError& e) {
            return e.what();
        }
    }

    // Declared first because the paths below are built from it, and so destroyed last.
    test::TempDir dir;
    // The explicit length keeps the zero byte inside the literal, which would otherwise end the
    // string there. The long tail makes the package several hundred kilobytes.
    const std::string contents = std::string("package bytes\0\xff\n", 17) + std::string(300'000, 'p');
    const fs::path package = dir / "installer.msi";
    const fs::path sig = signature_path(package);
    const fs::path publisher_pem = dir / "publisher.pem";
    test::PkeyPtr publisher = test::make_ec_key();
};

TEST_F(PackageSignature, SignatureLiesBesideThePackage) {
    EXPECT_EQ(sig, dir / "installer.msi.sig");
}

TEST_F(PackageSignature, AcceptsThePublishersSignatureByKeyOrCertificate) {
    EXPECT_EQ(refusal(publisher_pem), "");

    auto rsa = test::make_rsa_key();
    test::write_public_key(rsa.get(), dir / "rsa.pem");
    write_bytes(sig, test::sign(rsa.get(), contents));
    EXPECT_EQ(refusal(dir / "rsa.pem"), "");

    // A certificate file (leaf first, then its CA) stands for the leaf's key.
    test::TestPki pki(dir.path());
    write_bytes(sig, test::sign(pki.good.key.get(), contents));
    EXPECT_EQ(refusal(pki.good.cert_file), "");
    // The CA's own file must be refused: the leaf's key made this signature, and having issued the
    // leaf does not make the CA the publisher.
    EXPECT_NE(refusal(pki.ca_file()), "");
}

TEST_F(PackageSignature, RefusesEverythingElse) {
    auto stranger = test::make_ec_key();
    const fs::path stranger_pem = dir / "stranger.pem";
    test::write_public_key(stranger.get(), stranger_pem);
    const std::string good_sig = test::sign(publisher.get(), contents);
    std::string flipped = good_sig;
    // Toggling one bit always changes the byte, whatever its value, and keeps the length.
    flipped[flipped.size() / 2] ^= 0x01;
    std::string tampered = contents;
    // Only the very last byte differs, so the check must cover the package to its end.
    tampered.back() = 'q';

    struct Case {
        const char* name;
        std::string package_bytes;
        std::optional<std::string> sig_bytes;  // nullopt: no signature file
        fs::path trusted;
        std::string reason;
    };
    // Each row departs from the valid set in one respect, so the reason points at that fault. The
    // last row offers the package itself as the publisher file: it is readable but holds no key.
    const Case cases[] = {
        {"tampered package", tampered, good_sig, publisher_pem, "Package Signature Not Valid "},
        {"flipped signature byte", contents, flipped, publisher_pem, "Package Signature Not Valid "},
        {"another publisher", contents, test::sign(stranger.get(), contents), publisher_pem,
         "Package Signature Not Valid "},
        {"trusting someone else", contents, good_sig, stranger_pem, "Package Signature Not Valid "},
        {"truncated package", contents.substr(0, 1000), good_sig, publisher_pem, "Package Signature Not Valid "},
        {"garbage signature", contents, std::string("not a signature"), publisher_pem, "Package Signature Not Valid "},
        {"empty signature", contents, std::string(), publisher_pem, "Package Signature Empty "},
        {"no signature file", contents, std::nullopt, publisher_pem, "Package Signature Not Readable "},
        {"no publisher file", contents, good_sig, dir / "missing.pem", "Trusted Publisher Not Readable "},
        {"publisher file without a key", contents, good_sig, package, "No Trusted Publisher Key In "},
    };
    for (const auto& c : cases) {
        write_bytes(package, c.package_bytes);
        // Removes the previous row's signature, which the row without one would otherwise still
        // find.
        fs::remove(sig);
        if (c.sig_bytes) write_bytes(sig, *c.sig_bytes);
        // A search limited to position 0 is a prefix test, as a path may follow the reason. An
        // accepted package yields an empty text, which matches no reason here.
        EXPECT_EQ(refusal(c.trusted).rfind(c.reason, 0), 0u) << c.name << ": " << refusal(c.trusted);
    }

    fs::remove(package);
    write_bytes(sig, good_sig);
    EXPECT_EQ(refusal(publisher_pem).rfind("Package Not Readable ", 0), 0u);
}

}  // namespace
}  // namespace velmar::updater
