#pragma once

#include "platform/boleto/BoletoError.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

namespace boleto {

// What an automation server reports for a class it does not know, a member
// an object does not have or a call that fails. The text is for the user.
class AutomationError : public BoletoError {
public:
    using BoletoError::BoletoError;
};

// An object reached by late binding: its properties, sub-objects and methods
// are found by name when they are used, without regard to case, as an
// automation client finds them. A name the object does not have is an
// AutomationError, so a misspelt member fails where it is used.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;
    AutomationObject() = default;
    AutomationObject(const AutomationObject&) = delete;
    AutomationObject& operator=(const AutomationObject&) = delete;

    QVariant get(const QString& member) const;
    void set(const QString& member, const QVariant& value);
    // A property that holds an object.
    AutomationObject& object(const QString& member) const;
    // A method; returns the object it answers, or null.
    std::shared_ptr<AutomationObject> call(const QString& member);

protected:
    // A read-write property with its start value.
    void declare(const QString& member, const QVariant& start);
    // A property computed when read; read-only.
    void declareReadOnly(const QString& member, std::function<QVariant()> read);
    void declareObject(const QString& member, std::shared_ptr<AutomationObject> child);
    void declareMethod(const QString& member, std::function<std::shared_ptr<AutomationObject>()> body);

private:
    struct Member {
        QString name;
        QVariant value;
        std::function<QVariant()> read;
        std::shared_ptr<AutomationObject> child;
        std::function<std::shared_ptr<AutomationObject>()> method;
    };
    const Member& find(const QString& member) const;
    Member& add(const QString& member);

    std::map<QString, Member> m_members; // by lower-case name
};

// The classes an automation client can create by name ("Server.Class").
using AutomationFactory = std::function<std::shared_ptr<AutomationObject>()>;
void registerAutomationClass(const QString& progId, AutomationFactory factory);
// A new object of the class; an AutomationError when no class of that name
// is registered.
std::shared_ptr<AutomationObject> createAutomationObject(const QString& progId);

} // namespace boleto
