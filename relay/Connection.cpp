#include "relay/Connection.h"

#include <algorithm>
#include <utility>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

namespace relay {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

Connection::Connection(boost::asio::ip::tcp::socket socket, std::uint64_t id, const ConnectionEvents& events,
                       std::optional<TestDelay> delay, std::mt19937& jitter)
    : socket_(std::move(socket)),
      id_(id),
      events_(events),
      delay_(delay),
      jitter_(jitter),
      delayTimer_(socket_.get_executor()) {}

void Connection::start() {
    // The handshake and the close get the library's server timeouts; an idle
    // game is the protocol's business (pings), not the socket's.
    socket_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    socket_.read_message_max(kMaxFrameBytes);
    socket_.async_accept(beast::bind_front_handler(&Connection::onAccept, shared_from_this()));
}

void Connection::send(std::string text, bool close, std::string closeReason) {
    if (closing_ || finished_) return;
    Outgoing outgoing{std::move(text), close, std::move(closeReason), {}};
    closing_ = close;
    if (!delay_) return queue(std::move(outgoing));
    std::uniform_int_distribution<int> pick(delay_->minMs, delay_->maxMs);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(pick(jitter_));
    outgoing.due = delayed_.empty() ? due : std::max(due, delayed_.back().due);
    delayed_.push_back(std::move(outgoing));
    if (delayed_.size() == 1) armDelay();
}

void Connection::shutdown() {
    if (!accepted_) return abort();
    send({}, true, "shutdown");
}

void Connection::abort() {
    beast::error_code ignored;
    beast::get_lowest_layer(socket_).socket().close(ignored);
}

void Connection::onAccept(beast::error_code error) {
    if (error) return finish();
    accepted_ = true;
    events_.opened(id_);
    read();
}

void Connection::read() {
    socket_.async_read(buffer_, beast::bind_front_handler(&Connection::onRead, shared_from_this()));
}

void Connection::onRead(beast::error_code error, std::size_t) {
    if (error) return finish();
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    events_.received(id_, text);
    read();
}

void Connection::armDelay() {
    delayTimer_.expires_at(delayed_.front().due);
    delayTimer_.async_wait(beast::bind_front_handler(&Connection::onDelay, shared_from_this()));
}

void Connection::onDelay(beast::error_code error) {
    if (error || finished_) return;
    const auto now = std::chrono::steady_clock::now();
    while (!delayed_.empty() && delayed_.front().due <= now) {
        queue(std::move(delayed_.front()));
        delayed_.pop_front();
    }
    if (!delayed_.empty()) armDelay();
}

void Connection::queue(Outgoing outgoing) {
    writes_.push_back(std::move(outgoing));
    if (!writing_) writeNext();
}

void Connection::writeNext() {
    if (writes_.empty() || finished_) {
        writing_ = false;
        return;
    }
    writing_ = true;
    if (writes_.front().text.empty()) return closeNow(writes_.front().closeReason);
    socket_.text(true);
    socket_.async_write(boost::asio::buffer(writes_.front().text),
                        beast::bind_front_handler(&Connection::onWrite, shared_from_this()));
}

void Connection::onWrite(beast::error_code error, std::size_t) {
    if (error) return finish();
    const Outgoing written = std::move(writes_.front());
    writes_.pop_front();
    if (!written.close) return writeNext();
    closeNow(written.closeReason);
}

void Connection::closeNow(std::string reason) {
    writes_.clear();
    auto self = shared_from_this();
    socket_.async_close(websocket::close_reason(websocket::close_code::normal, reason),
                        [self](beast::error_code) { self->finish(); });
}

void Connection::finish() {
    if (finished_) return;
    finished_ = true;
    delayTimer_.cancel();
    events_.closed(id_);
}

}  // namespace relay
