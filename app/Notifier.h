#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A listener's hold on a notification: connected while it lives, disconnected when it is
// destroyed, reset or assigned another. It may outlive its notifier.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto disconnect = std::exchange(disconnect_, nullptr))
            disconnect();
    }

private:
    std::function<void()> disconnect_;
};

// A typed notification. The code that changes something emits it without knowing who listens;
// each listener connects in its own folder and keeps the Connection for as long as it listens.
// Emit calls the listeners in the order they connected. A listener that raises ends the round
// and the error goes to the emitter. A listener connected during a round is first called by the
// next one; one disconnected during a round is not called any more.
template <class... Args> class Notifier {
public:
    Notifier() = default;
    // Listeners still connected are not called any more, even by a round under way.
    ~Notifier() { state_->listeners.clear(); }
    Notifier(const Notifier&) = delete;
    Notifier& operator=(const Notifier&) = delete;

    [[nodiscard]] Connection Connect(std::function<void(Args...)> listener) {
        const uint64_t id = state_->nextId++;
        state_->listeners.push_back({id, std::make_shared<std::function<void(Args...)>>(std::move(listener))});
        std::weak_ptr<State> state = state_;
        return Connection([state, id] {
            if (const std::shared_ptr<State> s = state.lock())
                std::erase_if(s->listeners, [id](const Listener& l) { return l.id == id; });
        });
    }

    void Emit(Args... args) const {
        // The state and a copy of the list stay alive for the round, so listeners may connect,
        // disconnect and even destroy the notifier while it runs.
        const std::shared_ptr<State> state = state_;
        const std::vector<Listener> round = state->listeners;
        for (const Listener& l : round)
            if (IsConnected(*state, l.id))
                (*l.call)(args...);
    }

    std::size_t ListenerCount() const { return state_->listeners.size(); }

private:
    struct Listener {
        uint64_t id;
        std::shared_ptr<std::function<void(Args...)>> call;
    };
    struct State {
        uint64_t nextId = 1;
        std::vector<Listener> listeners;
    };

    static bool IsConnected(const State& state, uint64_t id) {
        for (const Listener& l : state.listeners)
            if (l.id == id)
                return true;
        return false;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};
