// The relay's own TLS: the relay program with a certificate made for the
// test (by the openssl program, valid for 127.0.0.1), the native client
// trusting it through KELVORA_RELAY_CA_FILE, and the files an operator may
// get wrong. Every wait has a deadline.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "engine/beast/BeastNetwork.h"
#include "engine/beast/BeastTransport.h"
#include "engine/net/Protocol.h"
#include "support/ChildProcess.h"
#include "support/RelayProcess.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace net = engine::net;
namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using Status = net::Transport::Status;

// Each wait takes these five seconds anew, so a test that waits several times can last longer than
// that.
constexpr auto kDeadline = 5s;

// A certificate and key for 127.0.0.1 and localhost, another pair (whose
// key is not the first certificate's) and a file of no PEM at all, in a
// folder of their own.
struct TestFiles {
    fs::path folder;
    std::string certificate;
    std::string key;
    // Self-signed like the first certificate and made out for the same names, so what sets the two
    // pairs apart is the key.
    std::string otherCertificate;
    std::string otherKey;
    std::string garbage;
};

// Debian's openssl package (tools/setup.sh).
constexpr const char* kOpenssl = "/usr/bin/openssl";

bool openssl(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {kOpenssl};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess child;
    if (!child.start(argv, true)) return false;
    // The output is drained before the wait for the exit, since a child that fills its pipe blocks
    // on writing and would not come to an end.
    child.readAll(kDeadline);
    return child.waitForExit(kDeadline) == 0;
}

TestFiles makeTestFiles() {
    TestFiles files;
    // mkdtemp replaces the six X in place to get an unused name, so it needs a writable buffer,
    // and the path is taken from the string only afterwards.
    std::string folder = (fs::temp_directory_path() / "kelvora-tls-XXXXXX").string();
    EXPECT_NE(mkdtemp(folder.data()), nullptr);
    files.folder = folder;
    files.certificate = (files.folder / "cert.pem").string();
    files.key = (files.folder / "key.pem").string();
    files.otherCertificate = (files.folder / "other.pem").string();
    files.otherKey = (files.folder / "other-key.pem").string();
    files.garbage = (files.folder / "garbage.pem").string();
    // Both rounds run the same command: -x509 signs the certificate with its own key, so it can
    // serve a client as its own authority, and -nodes leaves the key unencrypted, as the relay
    // requires.
    for (const auto& [certificate, key] :
         {std::pair{files.certificate, files.key}, std::pair{files.otherCertificate, files.otherKey}}) {
        // An elliptic-curve key: made in milliseconds, where RSA takes a while.
        EXPECT_TRUE(openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                             "-keyout", key, "-out", certificate, "-days", "2", "-subj", "/CN=localhost", "-addext",
                             "subjectAltName=IP:127.0.0.1,DNS:localhost"}))
            << "the openssl program could not make a test certificate";
    }
    std::ofstream(files.garbage) << "this is not a certificate\n";
    return files;
}

// A connection of the native client, its pings answered as a game does.
struct Player {
    std::unique_ptr<net::Transport> transport;
    // Grows for the whole life of the connection and is not cleared, so waitFor returns at once
    // for a type that came earlier.
    std::vector<net::Message> heard;

    // Waits a moment for what comes.
    void pump() {
        transport->wait(20ms);
        for (const std::string& text : transport->receive()) {
            const net::Decoded decoded = net::decode(text);
            if (!decoded.message) continue;
            if (const auto* ping = std::get_if<net::Ping>(&*decoded.message)) {
                // The answer carries the id of the ping, and the ping itself stays out of heard.
                say(net::Pong{ping->id});
            } else {
                heard.push_back(*decoded.message);
            }
        }
    }

    template <class T>
    bool has() const {
        return std::any_of(heard.begin(), heard.end(),
                           [](const net::Message& message) { return std::holds_alternative<T>(message); });
    }

    // Until a message of type T came (true) or the deadline passed; the
    // `others` answer their pings meanwhile (the relay starts no match
    // before both measured their round trips).
    template <class T>
    bool waitFor(const std::vector<Player*>& others = {}) {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!has<T>() && transport->status() != Status::Closed && std::chrono::steady_clock::now() < deadline) {
            pump();
            for (Player* other : others) other->pump();
        }
        // A message that came just before the close or the deadline still counts, since the answer
        // is read from heard and not from why the loop ended.
        return has<T>();
    }

    template <class T>
    T first() const {
        // The oldest match wins. Without one the result is a default T, which looks like a real
        // message, so the tests wait for the type first.
        for (const net::Message& message : heard) {
            if (const auto* found = std::get_if<T>(&message)) return *found;
        }
        return T{};
    }

    bool waitForClose() {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (transport->status() != Status::Closed && std::chrono::steady_clock::now() < deadline) {
            transport->wait(50ms);
            transport->receive();
        }
        return transport->status() == Status::Closed;
    }

    void say(const net::Message& message) { transport->send(net::encode(message)); }
};

// GET over https, trusting `authority`: the status and body, or 0 and why.
std::pair<unsigned, std::string> httpsGet(std::uint16_t port, const std::string& target, const std::string& authority) {
    asio::io_context io;
    asio::ssl::context tls(asio::ssl::context::tls_client);
    tls.load_verify_file(authority);
    // Without this an OpenSSL client goes on with a certificate it could not verify, and a 200
    // would prove nothing about the relay's certificate.
    tls.set_verify_mode(asio::ssl::verify_peer);
    beast::ssl_stream<beast::tcp_stream> stream(io, tls);
    beast::get_lowest_layer(stream).expires_after(kDeadline);
    // One error code runs through the steps below: handshake, write and read are skipped once an
    // earlier step failed, so the first failure is the one returned.
    beast::error_code error;
    beast::get_lowest_layer(stream).connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
    if (!error) stream.handshake(asio::ssl::stream_base::client, error);
    beast::http::request<beast::http::empty_body> request(beast::http::verb::get, target, 11);
    request.set(beast::http::field::host, "127.0.0.1");
    if (!error) beast::http::write(stream, request, error);
    beast::flat_buffer buffer;
    beast::http::response<beast::http::string_body> response;
    if (!error) beast::http::read(stream, buffer, response, error);
    if (error) return {0, error.message()};
    return {response.result_int(), response.body()};
}

// The certificates are made once for the suite, as that runs a program twice, while GoogleTest
// builds a new fixture for each test, which so gets a relay and a network of its own.
class RelayTlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { files_ = new TestFiles(makeTestFiles()); }
    static void TearDownTestSuite() {
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder does not fail the suite.
        std::error_code ignored;
        fs::remove_all(files_->folder, ignored);
        delete files_;
        files_ = nullptr;
    }

    void SetUp() override {
        // An empty string means that the relay started; otherwise the text shows in the failure
        // and GoogleTest skips the test body.
        ASSERT_EQ(relay_.start({"--tls-cert", files_->certificate, "--tls-key", files_->key}), "");
        trust(files_->certificate);
    }
    // The environment belongs to the whole process, so the variable would otherwise reach tests
    // that run later.
    void TearDown() override { unsetenv(engine::BeastTransport::kCaFileVariable); }

    static void trust(const std::string& authority) {
        // network_ is constructed before SetUp sets this, so the tests rely on the variable being
        // read no earlier than the call to connect. The 1 replaces a value already set.
        setenv(engine::BeastTransport::kCaFileVariable, authority.c_str(), 1);
    }

    Player connect(const std::string& url) { return Player{network_.connect(url), {}}; }

    // A greeted game, its round trips measured.
    Player greeted() {
        Player player = connect(relay_.url());
        player.say(net::Hello{KELVORA_VERSION});
        EXPECT_TRUE(player.waitFor<net::Welcome>()) << player.transport->closeReason();
        return player;
    }

    static TestFiles* files_;
    RelayProcess relay_;
    engine::BeastNetwork network_;
};

TestFiles* RelayTlsTest::files_ = nullptr;

TEST_F(RelayTlsTest, TwoGamesJoinAndTradeTapsOverWssAndHealthzAnswersOverHttps) {
    EXPECT_THAT(relay_.url(), ::testing::StartsWith("wss://"));
    Player one = greeted();
    Player two = greeted();
    one.say(net::Create{});
    ASSERT_TRUE(one.waitFor<net::Room>());
    two.say(net::Join{one.first<net::Room>().code});
    ASSERT_TRUE(one.waitFor<net::Start>({&two}));
    ASSERT_TRUE(two.waitFor<net::Start>({&one}));
    const net::Start start = one.first<net::Start>();
    // The third value goes out as kAbsent and arrives at the other player as 1: the relay fills in
    // which side the input came from.
    one.say(net::Input{start.delay, 2, int(net::kAbsent)});
    ASSERT_TRUE(two.waitFor<net::Input>());
    EXPECT_EQ(two.first<net::Input>(), (net::Input{start.delay, 2, 1}));

    // Both players are still connected, so the relay counts their one room. The same port answers
    // https and wss.
    EXPECT_EQ(httpsGet(relay_.port(), "/healthz", files_->certificate),
              (std::pair<unsigned, std::string>{200, "{\"status\":\"ok\",\"rooms\":1}\n"}));
}

TEST_F(RelayTlsTest, AClientRefusesARelayItCannotVerify) {
    struct Case {
        std::string authority;  // the extra authority trusted, if any
        std::string reason;
    };
    // No extra authority, one that did not sign the relay's certificate, and one that cannot be
    // read: the last has a message of its own instead of a plain verification failure.
    const std::vector<Case> cases = {
        {"", "certificate verify failed"},
        {files_->otherCertificate, "certificate verify failed"},
        {(files_->folder / "missing.pem").string(), "could not read the certificate authority in"},
    };
    for (const Case& c : cases) {
        // SetUp trusted the right certificate and the case before may have trusted another, so
        // each case starts from an unset variable.
        unsetenv(engine::BeastTransport::kCaFileVariable);
        if (!c.authority.empty()) trust(c.authority);
        Player player = connect(relay_.url());
        player.say(net::Hello{KELVORA_VERSION});
        ASSERT_TRUE(player.waitForClose()) << c.authority;
        EXPECT_THAT(player.transport->closeReason(), HasSubstr(c.reason)) << c.authority;
        EXPECT_TRUE(player.heard.empty()) << c.authority;
    }
}

TEST_F(RelayTlsTest, APlainGameOnTheTlsPortIsDroppedAndTheRelayServesOn) {
    Player playing = greeted();
    // The port is the relay's TLS port but the scheme is ws, so the relay gets plain HTTP where a
    // TLS handshake should begin.
    Player plain = connect("ws://127.0.0.1:" + std::to_string(relay_.port()));
    plain.say(net::Hello{KELVORA_VERSION});
    ASSERT_TRUE(plain.waitForClose());
    EXPECT_THAT(plain.transport->closeReason(), HasSubstr("refused the WebSocket handshake"));
    // Neither the game already there nor one that comes later feels it.
    playing.say(net::Quick{});
    Player later = greeted();
    later.say(net::Quick{});
    EXPECT_TRUE(playing.waitFor<net::Start>({&later}));
    EXPECT_TRUE(later.waitFor<net::Start>({&playing}));
}

TEST_F(RelayTlsTest, CertificateAndKeyFilesThatCannotServeEndTheRelayWithWhatIsWrong) {
    struct Case {
        std::vector<std::string> flags;
        // 1 for a file that cannot serve, 2 for a flag given without its partner.
        int status;
        std::string message;
    };
    const TestFiles& f = *files_;
    const std::string missing = (f.folder / "missing.pem").string();
    const std::vector<Case> cases = {
        {{"--tls-cert", missing, "--tls-key", f.key}, 1, "cannot read the TLS certificate file " + missing},
        {{"--tls-cert", f.certificate, "--tls-key", missing}, 1, "cannot read the TLS key file " + missing},
        {{"--tls-cert", f.garbage, "--tls-key", f.key}, 1, "holds no PEM certificate"},
        {{"--tls-cert", f.certificate, "--tls-key", f.garbage}, 1, "holds no unencrypted PEM private key"},
        {{"--tls-cert", f.certificate, "--tls-key", f.otherKey}, 1, "does not match the certificate"},
        {{"--tls-cert", f.certificate}, 2, "--tls-cert requires --tls-key"},
        {{"--tls-key", f.key}, 2, "--tls-key requires --tls-cert"},
    };
    for (const Case& c : cases) {
        // Port 0 lets the system pick a free one, so a port in use, such as that of the fixture's
        // relay, cannot be what ends the program.
        std::vector<std::string> argv = {KELVORA_RELAY_BINARY, "--port", "0"};
        argv.insert(argv.end(), c.flags.begin(), c.flags.end());
        ChildProcess relay;
        ASSERT_TRUE(relay.start(argv, true));
        std::string said;
        for (const std::string& line : relay.readAll(kDeadline)) said += line + "\n";
        EXPECT_EQ(relay.waitForExit(kDeadline), c.status) << said;
        EXPECT_THAT(said, HasSubstr(c.message));
        // The files must be checked before the relay announces itself, or a caller would take it
        // for running.
        EXPECT_THAT(said, ::testing::Not(HasSubstr("listening")));
    }
}

}  // namespace
