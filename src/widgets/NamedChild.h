#pragma once
#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>

// A control of a window or page by its objectName, the name it has on the form. Exactly one child
// of that type may carry the name: a missing or doubled name is the caller's fault and is said with
// the name at once, rather than as a null pointer or the wrong control later.
template <typename T> T* namedChild(const QObject* parent, const QString& name) {
    const QList<T*> found = parent->findChildren<T*>(name);
    if (found.size() != 1)
        throw std::logic_error(QStringLiteral("%1 controls named \"%2\" of the asked type in %3")
                                   .arg(found.size())
                                   .arg(name, parent->objectName())
                                   .toStdString());
    return found.first();
}
template <typename T> T* namedChild(const QObject& parent, const QString& name) {
    return namedChild<T>(&parent, name);
}
template <typename T, typename P> T* namedChild(const std::unique_ptr<P>& parent, const QString& name) {
    return namedChild<T>(parent.get(), name);
}
