/*
 * Holds one libnats connection, its JetStream context and three key-value buckets, and brings the
 * library's callbacks over to the poster's thread. open() builds these in order, each step resting
 * on the one before, and close() takes them down in reverse. Callbacks arrive on library threads,
 * copy what they need and go through post(), which drops the work once close() has cleared the
 * poster. The mutex guards the poster alone; the other members count on being used from one
 * thread.
 */
#include "relay/NatsConnection.h"

#include <algorithm>
#include <utility>

namespace relay {

namespace {

// Relays share rooms by opening buckets of the same names; a process with other names here would
// see none of the others' rooms.
constexpr const char* kRoomsBucket = "kelvora-rooms";
constexpr const char* kLogsBucket = "kelvora-logs";
constexpr const char* kQueueBucket = "kelvora-quick";
constexpr const char* kClientName = "kelvora-relay";

// Joins the status text with the library's last error, in brackets, unless that is missing, empty
// or the same text again.
std::string failure(natsStatus status) {
    const char* detail = nats_GetLastError(nullptr);
    std::string text = natsStatus_GetText(status);
    if (detail != nullptr && *detail != '\0' && text != detail) text += " (" + std::string(detail) + ")";
    return text;
}

}  // namespace

NatsConnection::NatsConnection(std::function<void(const std::string& line)> log) : log_(std::move(log)) {}

NatsConnection::~NatsConnection() {
    close();
}

void NatsConnection::setPoster(Poster poster) {
    const std::lock_guard lock(mutex_);
    poster_ = std::move(poster);
}

// Takes no lock, since heard_ is read only inside posted work: set it on the poster's thread, or
// before any subscription exists.
void NatsConnection::setHeard(Heard heard) {
    heard_ = std::move(heard);
}

// Each step runs only while the status is still NATS_OK, so the first failure is the one reported,
// and the options are destroyed either way. After an error, whatever was already made stays in the
// members until close().
std::string NatsConnection::open(const std::string& url) {
    natsOptions* options = nullptr;
    natsStatus status = natsOptions_Create(&options);
    if (status == NATS_OK) status = natsOptions_SetURL(options, url.c_str());
    if (status == NATS_OK) status = natsOptions_SetName(options, kClientName);
    // What this process publishes is for the others: it never hears itself.
    if (status == NATS_OK) status = natsOptions_SetNoEcho(options, true);
    if (status == NATS_OK) status = natsOptions_SetTimeout(options, kRequestWait.count());
    // -1 sets no limit on reconnect attempts. It covers a connection that was once made; a first
    // connect that fails is returned as an error.
    if (status == NATS_OK) status = natsOptions_SetMaxReconnect(options, -1);
    if (status == NATS_OK) status = natsOptions_SetReconnectWait(options, kReconnectWait.count());
    if (status == NATS_OK) status = natsOptions_SetDisconnectedCB(options, &NatsConnection::onDisconnected, this);
    if (status == NATS_OK) status = natsOptions_SetReconnectedCB(options, &NatsConnection::onReconnected, this);
    if (status == NATS_OK) status = natsConnection_Connect(&connection_, options);
    natsOptions_Destroy(options);
    if (status != NATS_OK) return "cannot reach NATS at " + url + ": " + failure(status);
    jsOptions js;
    jsOptions_Init(&js);
    js.Wait = kRequestWait.count();
    status = natsConnection_JetStream(&jetStream_, connection_, &js);
    if (status != NATS_OK) return "NATS at " + url + " has no JetStream: " + failure(status);
    for (const auto& [store, name] :
         {std::pair{&rooms_, kRoomsBucket}, {&logs_, kLogsBucket}, {&queue_, kQueueBucket}}) {
        if (std::string error = bucket(store, name); !error.empty()) {
            return "NATS at " + url + " gave no key-value bucket " + name + " (is JetStream on, -js?): " + error;
        }
    }
    return {};
}

std::string NatsConnection::bucket(kvStore** store, const char* name) {
    kvConfig config;
    kvConfig_Init(&config);
    config.Bucket = name;
    // One revision per key is enough: compare-and-set only looks at the latest one.
    config.History = 1;
    // The bucket's TTL is in nanoseconds: 11 minutes become 660,000,000,000.
    config.TTL = std::chrono::duration_cast<std::chrono::nanoseconds>(kRecordLife).count();
    // Another relay may be making the same bucket at the same moment: then it is there.
    natsStatus status = js_CreateKeyValue(store, jetStream_, &config);
    // Any failed create falls through to opening the bucket by name. A bucket opened this way
    // keeps the settings it was made with, so a changed kRecordLife does not reach it.
    if (status != NATS_OK) status = js_KeyValue(store, jetStream_, name);
    return status == NATS_OK ? std::string() : failure(status);
}

void NatsConnection::close() {
    {
        // The lock is let go before the teardown below: a callback waiting in post() needs it to
        // finish, and nats_CloseAndWait waits for the callbacks.
        const std::lock_guard lock(mutex_);
        poster_ = nullptr;
    }
    for (natsSubscription* subscription : subscriptions_) natsSubscription_Destroy(subscription);
    subscriptions_.clear();
    for (kvStore** store : {&rooms_, &logs_, &queue_}) {
        kvStore_Destroy(*store);
        *store = nullptr;
    }
    jsCtx_Destroy(jetStream_);
    jetStream_ = nullptr;
    // A second close(), such as the destructor's after an explicit one, skips this block.
    // nats_CloseAndWait shuts libnats down for the whole process, so no other connection may be in
    // use by then.
    if (connection_ != nullptr) {
        natsConnection_Close(connection_);
        natsConnection_Destroy(connection_);
        connection_ = nullptr;
        // The library's threads end here, and with them every callback.
        nats_CloseAndWait(static_cast<std::int64_t>(kRequestWait.count()));
    }
}

bool NatsConnection::up() const {
    return connection_ != nullptr && natsConnection_Status(connection_) == NATS_CONN_STATUS_CONNECTED;
}

natsSubscription* NatsConnection::subscribe(const std::string& subject) {
    natsSubscription* subscription = nullptr;
    if (connection_ == nullptr || natsConnection_Subscribe(&subscription, connection_, subject.c_str(),
                                                           &NatsConnection::onMessage, this) != NATS_OK) {
        return nullptr;
    }
    subscriptions_.push_back(subscription);
    return subscription;
}

void NatsConnection::unsubscribe(natsSubscription* subscription) {
    // The pointer is only compared until it is found in the list, so one that close() has already
    // destroyed is ignored.
    const auto it = std::find(subscriptions_.begin(), subscriptions_.end(), subscription);
    if (it == subscriptions_.end()) return;
    natsSubscription_Unsubscribe(subscription);
    natsSubscription_Destroy(subscription);
    subscriptions_.erase(it);
}

void NatsConnection::publish(const std::string& subject, const std::string& data) {
    // While NATS is away libnats keeps what is published for the reconnect.
    if (connection_ != nullptr) {
        natsConnection_Publish(connection_, subject.c_str(), data.data(), static_cast<int>(data.size()));
    }
}

void NatsConnection::onDisconnected(natsConnection*, void* self) {
    auto* nats = static_cast<NatsConnection*>(self);
    nats->post([nats] { nats->log_("lost NATS: new rooms are refused until it is back; rooms here play on"); });
}

void NatsConnection::onReconnected(natsConnection*, void* self) {
    auto* nats = static_cast<NatsConnection*>(self);
    nats->post([nats] { nats->log_("NATS is back"); });
}

// The callback owns the message, so subject and data are copied out before it is destroyed. The
// data is taken by its length, which keeps any zero bytes inside it.
void NatsConnection::onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* self) {
    auto* nats = static_cast<NatsConnection*>(self);
    std::string subject = natsMsg_GetSubject(message);
    std::string data(natsMsg_GetData(message), static_cast<std::size_t>(natsMsg_GetDataLength(message)));
    natsMsg_Destroy(message);
    nats->post([nats, subject = std::move(subject), data = std::move(data)] {
        if (nats->heard_) nats->heard_(subject, data);
    });
}

// The poster is called with the mutex held, so close() cannot clear it halfway through. It must
// queue the work, not run it on the spot: work that came back to post() or close() would wait for
// a lock its own thread holds.
void NatsConnection::post(Work work) {
    const std::lock_guard lock(mutex_);
    if (poster_) poster_(std::move(work));
}

}  // namespace relay
