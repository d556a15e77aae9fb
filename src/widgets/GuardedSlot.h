#pragma once
#include "widgets/FeebookApplication.h"

#include <QAbstractButton>
#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>

// Qt leaves an exception that leaves a slot undefined, so a handler connected to a signal runs
// inside the guard: an error is shown and a refusal just ends the action right there, as the
// top-level catch would. Code that calls a handler directly still gets its exception.
namespace GuardedSlot {

// The handler with its receiver. It can be called only with the leading signal arguments the
// handler takes, so connect passes it as many of them as it would pass the handler itself.
template <typename Receiver, typename Handler> struct Call {
    static constexpr bool Method = std::is_member_function_pointer_v<Handler>;

    template <typename... Args> static constexpr bool takes() {
        if constexpr (Method)
            return std::is_invocable_v<const Handler&, Receiver*, Args...>;
        else
            return std::is_invocable_v<const Handler&, Args...>;
    }

    template <typename... Args, typename = std::enable_if_t<takes<Args...>()>>
    void operator()(Args&&... args) const {
        FeebookApplication::guarded([&] {
            if constexpr (Method)
                std::invoke(handler, receiver, std::forward<Args>(args)...);
            else
                std::invoke(handler, std::forward<Args>(args)...);
        });
    }

    Receiver* receiver;
    Handler handler;
};

} // namespace GuardedSlot

// connect() for a handler that may throw: a method of the receiver, or a function that runs while
// the receiver lives.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection guardedConnect(const Sender* sender, Signal signal, Receiver* receiver,
                                       Handler handler) {
    return QObject::connect(sender, signal, receiver,
                            GuardedSlot::Call<Receiver, Handler>{receiver, handler});
}

template <typename Receiver, typename Handler>
QMetaObject::Connection onClicked(const QAbstractButton* button, Receiver* receiver, Handler handler) {
    return guardedConnect(button, &QAbstractButton::clicked, receiver, handler);
}
