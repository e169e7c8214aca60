// The phone's model pages over the uploaded models and the catalogue, the catalogue access, the
// package downloads and the editor's model downloader.
#include "pres_client/pages/base_controller.hpp"
#include "pres_client/models/model_download.hpp"
#include "pres_client/models/models_downloader.hpp"
#include "pres_client/models/online_search_access.hpp"
#include "pres_client/pages/search_controller.hpp"
#include "pres_client/pages/stored_access_search.hpp"
#include "pres_client/pages/upload_body.hpp"

#include "network/http_client.hpp"
#include "network/http_error.hpp"
#include "network/network_context.hpp"
#include "utils/images/image_codec.hpp"

#include "loopback.hpp"
#include "pres_client/remote_fakes.hpp"
#include "support/capture_sink.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace velmar::pres_client;
using namespace velmar::network;
using velmar::test::eventually;
using velmar::test::RecordingProgress;
using velmar::test::RunningServer;
using nlohmann::json;

namespace {

// Encodes a blank image of the given width and height, giving tests a real PNG whose size can be
// checked after decoding.
std::string png(std::uint64_t w, std::uint64_t h) {
    return velmar::utils::encode_png(velmar::utils::Image({w, h}, velmar::utils::pixel::RGBA8));
}

// Room for writing a large package on a loaded machine.
ServerOptions slow_writer_options() {
    ServerOptions options = velmar::test::loopback_options();
    options.idle_timeout = std::chrono::milliseconds(20'000);
    return options;
}

// A catalogue endpoint answering from a table of targets (404 for the rest).
class Catalogue {
public:
    std::map<std::string, std::string> files;
    // The handler runs on the server's side while a test reads the list of requests, so both take
    // this lock.
    std::mutex mutex;
    std::vector<std::string> requested;

    // The handler captures this, so the object must stay where it is for as long as the server
    // runs.
    explicit Catalogue(std::map<std::string, std::string> table)
        : files(std::move(table)),
          server(std::make_shared<FncReqHandler>([this](const HttpRequest& req, HttpResponse& res) {
              std::lock_guard lock(mutex);
              const std::string target(req.target());
              requested.push_back(target);
              // The target is compared whole, prefix included, so a test sees exactly which
              // address a client built.
              if (auto it = files.find(target); it != files.end()) res.body() = it->second;
              else res.result(boost::beast::http::status::not_found);
          }),
                 slow_writer_options()) {}
    // The default prefix matches the "/cat" entries of the tables; passing std::nullopt makes the
    // client ask at the root instead.
    HostInfo host(std::optional<std::string> prefix = "/cat") const {
        return {"127.0.0.1", std::to_string(server.port()), false, std::move(prefix)};
    }

    // Declared last, so it is built after the table, the lock and the request list that its
    // handler uses, and destroyed before them.
    RunningServer server;
};

}  // namespace

TEST(StoredAccessSearch, ListsUploadsInOrderAndQueuesAnyChoice) {
    RemoteStore store;
    Accessor accessor(store);
    accessor.add_uploaded_asset(std::make_unique<UploadedAsset>(UploadedAsset{"img_a", "pkg_1", "png-1"}));
    accessor.add_uploaded_asset(std::make_unique<UploadedAsset>(UploadedAsset{"img_a", "pkg_2", "png-2"}));
    StoredAccessSearch search(store);
    const auto records = search.get_records();
    ASSERT_EQ(records.size(), 2u);
    // The uuid serves as the image name, which keeps two uploads apart even though both call their
    // picture "img_a".
    EXPECT_EQ(records[0].image_name, store.uploaded_assets[0].uuid);
    EXPECT_EQ(records[1].title, "2");  // the model folder's name, not a key
    EXPECT_EQ(records[1].package_name, "pkg_2");
    EXPECT_TRUE(records[1].has_image);
    EXPECT_EQ(search.get_image(records[1].image_name), "png-2");
    std::string upper = records[1].image_name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Image names are compared with case, so the same uuid in capitals finds no picture and gives
    // an empty string.
    EXPECT_EQ(search.get_image(upper), "");
    // The choice is queued without being looked up among the uploads, and a repeated choice is
    // queued again.
    search.select_download("anything");
    search.select_download("anything");
    EXPECT_EQ(store.model_links, (std::deque<std::string>{"anything", "anything"}));
    EXPECT_EQ(search.get_name(), "Local Search");
    // The temporary store lives until the end of the full expression, long enough for the search
    // that refers to it.
    EXPECT_TRUE(StoredAccessSearch(*std::make_unique<RemoteStore>()).get_records().empty());
}

TEST(StoredAccessSearch, ModelsAreNamedByTheirFolder) {
    // The title is the package name without "pkg_", or else the image name without "img_". If
    // nothing follows either prefix, the package name is shown as it is, hence "pkg_" in the last
    // case. A picture counts as present when its bytes are not empty.
    const struct {
        UploadedAsset asset;
        const char* name;
        bool pictured;
    } cases[] = {
        {{"img_Big Plot", "pkg_Big Plot", "\x89PNG"}, "Big Plot", true},
        {{"", "pkg_Wuson", ""}, "Wuson", false},
        {{"img_Lamp", "", "\x89PNG"}, "Lamp", true},
        {{"img_", "pkg_", ""}, "pkg_", false},
    };
    for (const auto& c : cases) {
        RemoteStore store;
        Accessor(store).add_uploaded_asset(std::make_unique<UploadedAsset>(c.asset));
        const auto records = StoredAccessSearch(store).get_records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].title, c.name);
        EXPECT_EQ(records[0].has_image, c.pictured) << c.name;
    }
}

TEST(SearchController, PagesImagesAndChoicesOfOneSource) {
    RemoteStore store;
    Accessor(store).add_uploaded_asset(std::make_unique<UploadedAsset>(UploadedAsset{"img_Chair <1>", "pkg_Chair <1>", "PNG"}));
    Accessor(store).add_uploaded_asset(std::make_unique<UploadedAsset>(UploadedAsset{"", "pkg_Wuson", ""}));
    const std::string uuid = store.uploaded_assets[0].uuid;
    // The search refers to the store instead of copying it, so choices made through the controller
    // show up in store.model_links below.
    SearchController controller("Local", std::make_shared<StoredAccessSearch>(store),
                                std::make_shared<ControllerUtils>(BaseController::link_rewrites("/3")));
    // Runs one GET through the controller and returns the body. The status is checked here, so the
    // calls below expect 200 even where no picture is found.
    const auto get = [&](const std::string& target, bool* handled = nullptr) {
        HttpRequest request(boost::beast::http::verb::get, target, 11);
        HttpResponse response;
        const bool ok = controller(request, response);
        if (handled) *handled = ok;
        EXPECT_EQ(response.result(), boost::beast::http::status::ok) << target;
        return response.body();
    };
    const std::string page = get("/Local_3D_Import");
    EXPECT_NE(page.find("<title>Sub Group Page</title>"), std::string::npos);
    // Names a browser would encode are sent encoded, so the phone sends them back as they were.
    EXPECT_NE(page.find("<a href=\"/3/Local_res/pkg_Chair%20%3C1%3E.pkg\" class=\"model-picture\"><img src=\"/3/Local_res/" +
                        uuid + ".png\" alt=\"Chair &lt;1&gt;\"></a>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<a href=\"/3/Local_res/pkg_Chair%20%3C1%3E.pkg\">Chair &lt;1&gt;</a>"), std::string::npos);
    // Without a thumbnail: a placeholder with the name, as much a link as a picture.
    EXPECT_NE(page.find("<a href=\"/3/Local_res/pkg_Wuson.pkg\" class=\"model-picture\"><span class=\"model-placeholder\">"
                        "Wuson</span></a>"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<a href=\"/3/\" class=\"pricing-subtitle-bold\">Back to Controls</a>"), std::string::npos);

    EXPECT_EQ(get("/Local_res/" + uuid + ".png"), "PNG");
    // An unknown picture is answered with an empty body, not an error. The same goes for a name
    // with no known ending, one shorter than the ending, and ".PNG", because the ending is matched
    // with case.
    EXPECT_EQ(get("/Local_res/missing.png"), "");
    EXPECT_EQ(get("/Local_res/abc"), "");
    EXPECT_EQ(get("/Local_res/.pn"), "");
    EXPECT_EQ(get("/Local_res/x.PNG"), "");
    // Following a package link is the choice itself: it queues the decoded name without ".pkg" and
    // answers with the page frame.
    const std::string frame = get("/Local_res/pkg_Chair%20%3C1%3E.pkg");
    EXPECT_NE(frame.find("Models Import"), std::string::npos);
    EXPECT_EQ(frame.find("Local_res/"), std::string::npos);  // no models in the frame
    get("/Local_res/pkg_%C3%A9t%C3%A9%20%23%25.pkg");
    // "%C3%A9" becomes the two bytes of one accented letter, and "%20%23%25" becomes a blank, "#"
    // and "%". Both choices wait in the order they were made.
    EXPECT_EQ(store.model_links, (std::deque<std::string>{"pkg_Chair <1>", "pkg_\xC3\xA9t\xC3\xA9 #%"}));
    // Decoded once, the name must still be one plain name.
    for (const char* target : {"/Local_res/pkg_a%2Fb.pkg", "/Local_res/pkg_%2.pkg",
                               "/Local_res/pkg_%00.pkg", "/Local_res/%2E%2E"}) {
        HttpRequest r(boost::beast::http::verb::get, target, 11);
        HttpResponse res;
        // These decode to a name with a slash, a broken escape, a zero byte and "..", in that
        // order. The controller throws before anything is queued.
        EXPECT_THROW(controller(r, res), HttpError) << target;
    }
    EXPECT_EQ(store.model_links.size(), 2u);

    RemoteStore empty;
    SearchController none("Local", std::make_shared<StoredAccessSearch>(empty), std::make_shared<ControllerUtils>(TextReplacements{}));
    HttpRequest request(boost::beast::http::verb::get, "/Local_3D_Import", 11);
    HttpResponse response;
    ASSERT_TRUE(none(request, response));
    // Without uploads the listing is still handled, but it contains no model links.
    EXPECT_EQ(response.body().find("Local_res/"), std::string::npos);

    // A deeper path, another source's page and the root are left alone: the controller returns
    // false, so a caller can try the next handler.
    for (const char* target : {"/Local_res/a/b.png", "/Online_3D_Import", "/"}) {
        bool handled = true;
        HttpRequest r(boost::beast::http::verb::get, target, 11);
        HttpResponse res;
        handled = controller(r, res);
        EXPECT_FALSE(handled) << target;
    }
}

TEST(OnlineSearchAccess, ReadsTheCatalogueAndFailsSoftly) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    // The listing exists in several shapes: an array with an extra field, an array lacking a
    // field, null, and an object. The prefix given to host() picks one of them.
    Catalogue catalogue({{"/cat/get_3d_assets", R"([{"img_path": "a", "res_path": "b", "other": 1}, {"img_path": "c", "res_path": "d"}])"},
                         {"/cat/images/a", "image bytes"},
                         {"/get_3d_assets", R"([{"img_path": "a"}])"},
                         {"/nul/get_3d_assets", "null"},
                         {"/obj/get_3d_assets", R"({"k2": {"img_path": "y", "res_path": "z"}, "k1": {"img_path": "w", "res_path": "x"}})"}});
    OnlineSearchAccess access(catalogue.host());
    const auto records = access.get_records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].image_name, "a");
    EXPECT_EQ(records[0].title, "a");
    EXPECT_EQ(records[0].package_name, "b");
    EXPECT_EQ(records[1].package_name, "d");
    EXPECT_TRUE(log.contains("Connecting Via 127.0.0.1 " + catalogue.host().port + " false", spdlog::level::info));
    EXPECT_EQ(access.get_image("a"), "image bytes");
    EXPECT_EQ(access.get_image("missing"), "");  // a 404 is no image
    // The catalogue has no such entry, and a blank cannot stand in a request target; the caller
    // just gets an empty picture.
    EXPECT_EQ(access.get_image("a b"), "");
    EXPECT_EQ(OnlineSearchAccess(catalogue.host("/nul")).get_records().size(), 0u);
    const auto by_key = OnlineSearchAccess(catalogue.host("/obj")).get_records();
    ASSERT_EQ(by_key.size(), 2u);
    // JSON objects are kept sorted by key, so "k1" comes before "k2" although the text has them
    // the other way round.
    EXPECT_EQ(by_key[0].package_name, "x");

    log.sink().clear();
    // Without a prefix the request goes to "/get_3d_assets", whose record is incomplete. The error
    // is logged and the whole listing comes back empty.
    EXPECT_TRUE(OnlineSearchAccess(catalogue.host(std::nullopt)).get_records().empty());  // lacks "res_path"
    EXPECT_TRUE(log.contains("Exception ", spdlog::level::info));
    {
        std::lock_guard lock(catalogue.mutex);
        EXPECT_EQ(catalogue.requested.back(), "/get_3d_assets");
    }

    // With no callback set, a choice must simply do nothing.
    access.select_download("nobody listens");
    std::string clicked;
    // The key arrives as a view, and assigning it to a string copies it, so it can still be read
    // after the call.
    access.set_download_click_callback([&](std::string_view key) { clicked = key; });
    access.select_download("b");
    EXPECT_EQ(clicked, "b");
    EXPECT_EQ(access.get_name(), "Online Search Controller");

    // A server is started just to learn a port and is gone at the end of the block, so connecting
    // to that port fails.
    std::uint16_t closed_port;
    {
        RunningServer gone{std::make_shared<FncReqHandler>([](const HttpRequest&, HttpResponse&) {})};
        closed_port = gone.port();
    }
    EXPECT_TRUE(OnlineSearchAccess(HostInfo{"127.0.0.1", std::to_string(closed_port), false, std::nullopt}).get_records().empty());
}

TEST(ModelDownload, ChunksAreReportedAndAssembled) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    // Over 9 MiB, so the body arrives in several pieces. The byte pattern repeats every 256 bytes,
    // so content that is lost or shifted within that cycle shows up in the comparison.
    std::string big(9 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    Catalogue catalogue({{"/cat/dw_resources/big", big}, {"/cat/dw_resources/small", "tiny"}});
    // The download runs to its end inside the call, so the recorded progress can be checked
    // without waiting.
    const auto fetch = [&](const std::string& name) {
        auto progress = std::make_shared<RecordingProgress>();
        download_model_package(std::make_unique<DownloadJob>(DownloadJob{catalogue.host(), name, progress}));
        return progress;
    };
    const auto large = fetch("big");
    ASSERT_EQ(large->packages.size(), 1u);
    EXPECT_EQ(large->packages[0].name, "big");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(large->packages[0].data.data()), large->packages[0].data.size()), big);
    EXPECT_GT(large->progress.size(), 2u);
    // The last report has to reach the full size, and the first already knows the total from the
    // announced length.
    EXPECT_FLOAT_EQ(large->progress.back().percent, 100.0f);
    EXPECT_EQ(large->progress.front().total, big.size());
    EXPECT_EQ(fetch("small")->progress.size(), 1u);

    // An error page or a refused name hands over nothing.
    for (const char* name : {"missing", "two words", "line\r\nX: y"}) {
        // Cleared for each name, so the message found below belongs to this download and not to
        // the one before.
        log.sink().clear();
        EXPECT_TRUE(fetch(name)->packages.empty()) << name;
        EXPECT_TRUE(log.contains("Exception ", spdlog::level::info));
    }
    // A body of unannounced length has no share to report, and is still handed over.
    velmar::test::ScriptedServer raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc");
    auto progress = std::make_shared<RecordingProgress>();
    download_model_package(std::make_unique<DownloadJob>(
        DownloadJob{HostInfo{"127.0.0.1", std::to_string(raw.port()), false, std::nullopt}, "x", progress}));
    ASSERT_EQ(progress->packages.size(), 1u);
    EXPECT_EQ(progress->packages[0].data.size(), 3u);
    ASSERT_EQ(progress->progress.size(), 1u);
    // With no total to divide by, the share stays at 0 instead of being a division by zero.
    EXPECT_EQ(progress->progress[0].percent, 0.0f);
}

// A download that gives no package tells its receiver why, with the status it met.
TEST(ModelDownload, FailuresReachTheReceiverWithTheirReason) {
    velmar::test::ScopedCapture log{"PresClient"};
    // A redirect is not followed but reported with its own status. The last reply announces
    // 999999999999 bytes against a limit of 536870912, which is 512 MiB, and is refused for that
    // announcement: only three bytes of it are ever sent.
    const struct {
        const char* reply;
        const char* reason;
    } cases[] = {
        {"HTTP/1.1 302 Found\r\nLocation: http://elsewhere.invalid/p\r\nContent-Length: 0\r\n\r\n",
         "Download of pack1 Failed with Status 302"},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 4\r\n\r\noops", "Download of pack1 Failed with Status 500"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 999999999999\r\n\r\nabc", "Package pack1 Larger than 536870912 bytes"},
    };
    for (const auto& c : cases) {
        velmar::test::ScriptedServer server(c.reply);
        auto progress = std::make_shared<RecordingProgress>();
        download_model_package(std::make_unique<DownloadJob>(
            DownloadJob{HostInfo{"127.0.0.1", std::to_string(server.port()), false, std::nullopt}, "pack1", progress}));
        EXPECT_TRUE(progress->packages.empty()) << c.reason;
        // Exactly one failure is expected, so a reason that is reported twice would fail here too.
        EXPECT_EQ(progress->failures, std::vector<std::string>{c.reason});
    }

    // A listing that fails says why, instead of listing nothing.
    velmar::test::ScriptedServer moved("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n");
    // The reason is delivered from the downloader's own thread while the test polls for it, so
    // both sides take this lock.
    std::mutex mutex;
    std::string failure;
    auto refused = create_models_downloader(HostInfo{"127.0.0.1", std::to_string(moved.port()), false, "/cat"});
    refused->start([](std::unique_ptr<IModelsDownloader::ModelInfo>&&) { ADD_FAILURE() << "a model listed"; },
                   [&](const std::string& reason) {
                       std::lock_guard lock(mutex);
                       failure = reason;
                   });
    EXPECT_TRUE(eventually([&] {
        std::lock_guard lock(mutex);
        return failure == "Request /cat/get_3d_assets Failed with Status 302";
    }));
    // Ends the listing thread while the lock and the string its callback refers to still exist.
    refused.reset();
}

TEST(ModelsDownloader, ModelsArriveOneByOneInCatalogueOrder) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    // Four models are listed, but the second has a preview that cannot be decoded, so three are
    // expected to arrive.
    Catalogue catalogue({{"/cat/get_3d_assets", R"([{"img_path": "i1", "res_path": "r1"}, {"img_path": "bad", "res_path": "r2"},
                                                    {"img_path": "i3", "res_path": "r3"}, {"img_path": "i4", "res_path": "r4"}])"},
                         {"/cat/images/i1", png(2, 3)},
                         {"/cat/images/bad", "not an image"},
                         {"/cat/images/i3", png(4, 4)},
                         {"/cat/images/i4", png(1, 1)},
                         {"/cat/dw_resources/r1", "package one"}});
    struct Received {
        std::mutex mutex;
        std::vector<IModelsDownloader::ModelInfo> models;
    };
    // Shared ownership lets the receiver's copy keep the list alive, and the use count tells
    // whether a downloader still holds one.
    auto received = std::make_shared<Received>();
    // Every call makes a fresh callback with its own share of the list, and the callback locks
    // because it runs on the downloader's thread.
    const auto receiver = [&received] {
        return [received](std::unique_ptr<IModelsDownloader::ModelInfo>&& info) {
            std::lock_guard lock(received->mutex);
            received->models.push_back(std::move(*info));
        };
    };
    // A downloader that goes mid-listing ends its thread first: the thread's share of the
    // receiver is gone once the destructor returns, and nothing is handed over later.
    auto early = create_models_downloader(catalogue.host());
    early->start(receiver());
    early.reset();
    // Only the test's own share is left, so the thread and its callback are both gone.
    EXPECT_EQ(received.use_count(), 1);
    {
        std::lock_guard lock(received->mutex);
        // The early downloader may have delivered some models before it ended; they must not count
        // towards the three below.
        received->models.clear();
    }

    auto downloader = create_models_downloader(catalogue.host());
    downloader->start(receiver());
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(received->mutex);
        return received->models.size() == 3;
    }));
    // Ending the downloader before the checks means that nothing can be added to the list while it
    // is read.
    downloader.reset();
    {
        std::lock_guard lock(received->mutex);
        EXPECT_EQ(received->models[0].name, "r1");
        EXPECT_EQ(received->models[0].package_name, "r1");
        // The first preview was encoded as 2 by 3, so a height of 3 shows that width and height
        // were not swapped.
        EXPECT_EQ(received->models[0].image.meta.size.height, 3u);
        EXPECT_EQ(received->models[1].name, "r3");  // the undecodable preview is left out
        EXPECT_EQ(received->models[2].name, "r4");
    }
    auto progress = std::make_shared<RecordingProgress>();
    auto fetching = create_models_downloader(catalogue.host());
    fetching->download("r1", progress);
    // Unlike download_model_package(), this call returns before the package is there, so the test
    // waits for it and resets the downloader afterwards.
    ASSERT_TRUE(eventually([&] { return progress->package_count() == 1; }));
    fetching.reset();
    EXPECT_TRUE(eventually([&] { return net.contains("Context ending"); }));

    // An empty catalogue calls nobody.
    Catalogue empty(std::map<std::string, std::string>{{"/cat/get_3d_assets", "[]"}});
    // Atomic because the callback would run on the listing thread. It is declared before the
    // downloader, so it outlives it.
    std::atomic<int> calls{0};
    auto listing = create_models_downloader(empty.host());
    listing->start([&calls](std::unique_ptr<IModelsDownloader::ModelInfo>&&) { ++calls; });
    // Waits until the catalogue has been asked, so that the check on calls does not run before the
    // listing has even begun.
    EXPECT_TRUE(eventually([&] {
        std::lock_guard lock(empty.mutex);
        return !empty.requested.empty();
    }));
    EXPECT_EQ(calls.load(), 0);
}

TEST(BaseControllerSearch, ModelPagesLiveInsideTheConnection) {
    velmar::test::ScopedCapture net{"VelmarNet"};
    velmar::test::ScopedCapture log{"PresClient"};
    Catalogue catalogue({{"/cat/get_3d_assets", R"([{"img_path": "i1.png", "res_path": "r1"}])"},
                         {"/cat/images/i1.png", "online image"}});
    const HostInfo models = catalogue.host();
    // The controller gets the catalogue's address, so one server gives the phone both the uploaded
    // and the online models.
    RunningServer server{std::make_shared<BaseController>(models)};
    client::NetworkContext context;
    auto phone = client::create_http_client(context, "127.0.0.1", std::to_string(server.port()), false, 11, std::nullopt);
    ASSERT_TRUE(phone);
    // Everything after this goes through the id from this answer; it is random, so it has to be
    // read and cannot be written into the test.
    const std::string id = json::parse(phone->get("/Create_New_Connection")).at("url");
    const std::string base = "/" + id;
    phone->post(base + "/upload_local_image", std::string_view(encode_upload_body({"Chair", "pkg_Chair", png(1, 1)})));

    const std::string local = phone->get(base + "/Local_3D_Import");
    const auto image_at = local.find("<img src=\"" + base + "/Local_res/");
    ASSERT_NE(image_at, std::string::npos);
    // The opening <img src=" is 10 characters long, so the address starts at image_at + 10 and
    // runs to the next quote. Requesting that very address proves that the link in the page works
    // as sent.
    const std::string image_target = local.substr(image_at + 10, local.find('"', image_at + 10) - image_at - 10);
    EXPECT_EQ(phone->get(image_target), png(1, 1));
    phone->get(base + "/Local_res/pkg_Chair.pkg");
    // The GET before queued the name, and this poll takes it out again: the way a choice travels
    // from the phone to the desktop.
    EXPECT_EQ(json::parse(phone->post(base + "/pop_dwn_link_click", json())), json({{"Model_ULink", "pkg_Chair"}}));

    const std::string online = phone->get(base + "/Online_3D_Import");
    // ".png" is appended to the catalogue's image name even when it already ends so, giving
    // "i1.png.png"; one ending is taken off again when the picture is requested.
    EXPECT_NE(online.find("<img src=\"" + base + "/Online_res/i1.png.png\" alt=\"i1.png\">"), std::string::npos);
    EXPECT_NE(online.find("<a href=\"" + base + "/Online_res/r1.pkg\">i1.png</a>"), std::string::npos);
    phone->get(base + "/Online_res/r1.pkg");
    EXPECT_TRUE(log.contains("Online Search Model Link Click r1"));
    // An online choice also carries the catalogue's host, which tells the desktop where to fetch
    // the package; a local choice is just the name.
    EXPECT_EQ(json::parse(phone->post(base + "/pop_dwn_link_click", json())),
              json({{"Online_Model_ULink", "r1"}, {"host_info", host_info_json(models)}}));
    // Both choices have been taken by now, and polling with nothing waiting gives JSON null.
    EXPECT_EQ(phone->post(base + "/pop_dwn_link_click", json()), "null");
    // The control page still answers what the model pages leave.
    EXPECT_NE(phone->get(base + "/").find("Mobile Control"), std::string::npos);
}
