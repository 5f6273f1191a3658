#pragma once

#include <functional>
#include <utility>

namespace ui {

// A detachable event slot, the equivalent of a Delphi method pointer property:
// it holds at most one handler, can be cleared (`Edit.OnExit := nil`), read
// back to be restored later, and tested for presence.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Event& operator=(Handler handler) {
        m_handler = std::move(handler);
        return *this;
    }
    Event& operator=(std::nullptr_t) {
        m_handler = nullptr;
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(m_handler); }
    const Handler& handler() const { return m_handler; }

    // Takes the handler out and leaves the slot empty (for "run it without
    // the handler, then give it back").
    Handler take() { return std::exchange(m_handler, nullptr); }

    // Runs the handler, if any; exceptions pass to the caller.
    void operator()(Args... args) const {
        if (m_handler)
            m_handler(std::forward<Args>(args)...);
    }

private:
    Handler m_handler;
};

// Binds a member function as a handler: `OnShow = ui::method(this, &TF_X::FormShow);`
template <class Obj, class Ret, class Class, class... Args>
auto method(Obj* object, Ret (Class::*fn)(Args...)) {
    return [object, fn](Args... args) { (object->*fn)(std::forward<Args>(args)...); };
}

} // namespace ui
