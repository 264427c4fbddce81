// One relay process's connection to NATS, shared by NatsRoomStore and
// NatsPeerLink: the room directory, the input logs and the quick queue are
// JetStream key-value buckets whose entries expire kRecordLife after their
// last write, a little over a room's own unused lifetime, so that a room no
// process ends still goes.
//
// libnats calls back on its own threads; each callback is handed to the
// poster (the relay's io_context), so that what it reaches stays on the
// relay's thread. When NATS is lost, libnats reconnects without end; up()
// says whether it is there now.
//
// Call setPoster() before open(), open() once; close() (or the destructor)
// ends every callback before it returns, so the poster's target may go after.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nats/nats.h>

namespace relay {

class NatsConnection {
public:
    static constexpr std::chrono::minutes kRecordLife{11};
    static constexpr std::chrono::milliseconds kRequestWait{2000};
    static constexpr std::chrono::milliseconds kReconnectWait{500};

    using Work = std::function<void()>;
    using Poster = std::function<void(Work work)>;
    // A message on a subject this process subscribed to, on the poster's thread.
    using Heard = std::function<void(const std::string& subject, const std::string& data)>;

    explicit NatsConnection(std::function<void(const std::string& line)> log);
    ~NatsConnection();
    NatsConnection(const NatsConnection&) = delete;
    NatsConnection& operator=(const NatsConnection&) = delete;

    void setPoster(Poster poster);
    void setHeard(Heard heard);
    // Empty once connected and the buckets are there, or what went wrong.
    std::string open(const std::string& url);
    void close();
    bool up() const;

    kvStore* rooms() const { return rooms_; }
    kvStore* logs() const { return logs_; }
    kvStore* queue() const { return queue_; }

    // Null when NATS refused it; the connection destroys what is left at close.
    natsSubscription* subscribe(const std::string& subject);
    void unsubscribe(natsSubscription* subscription);
    void publish(const std::string& subject, const std::string& data);

private:
    static void onDisconnected(natsConnection* connection, void* self);
    static void onReconnected(natsConnection* connection, void* self);
    static void onMessage(natsConnection* connection, natsSubscription* subscription, natsMsg* message, void* self);
    // Runs `work` through the poster, unless closed.
    void post(Work work);
    std::string bucket(kvStore** store, const char* name);

    std::function<void(const std::string& line)> log_;
    Heard heard_;
    mutable std::mutex mutex_;
    Poster poster_;
    natsConnection* connection_ = nullptr;
    jsCtx* jetStream_ = nullptr;
    kvStore* rooms_ = nullptr;
    kvStore* logs_ = nullptr;
    kvStore* queue_ = nullptr;
    std::vector<natsSubscription*> subscriptions_;
};

}  // namespace relay
