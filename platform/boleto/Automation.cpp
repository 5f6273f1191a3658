#include "platform/boleto/Automation.h"

#include <QMutex>

namespace boleto {

namespace {

QString key(const QString& member)
{
    return member.toLower();
}

struct Registry {
    QMutex mutex;
    std::map<QString, AutomationFactory> classes;
};

Registry& registry()
{
    static Registry r;
    return r;
}

} // namespace

const AutomationObject::Member& AutomationObject::find(const QString& member) const
{
    const auto it = m_members.find(key(member));
    if (it == m_members.end())
        throw AutomationError(QStringLiteral("O objeto não possui o membro \"%1\".").arg(member));
    return it->second;
}

AutomationObject::Member& AutomationObject::add(const QString& member)
{
    Member& m = m_members[key(member)];
    m.name = member;
    return m;
}

QVariant AutomationObject::get(const QString& member) const
{
    const Member& m = find(member);
    if (m.method || m.child)
        throw AutomationError(QStringLiteral("O membro \"%1\" não é uma propriedade.").arg(member));
    return m.read ? m.read() : m.value;
}

void AutomationObject::set(const QString& member, const QVariant& value)
{
    const Member& m = find(member);
    if (m.method || m.child || m.read)
        throw AutomationError(QStringLiteral("A propriedade \"%1\" não pode ser alterada.").arg(member));
    m_members[key(member)].value = value;
}

AutomationObject& AutomationObject::object(const QString& member) const
{
    const Member& m = find(member);
    if (!m.child)
        throw AutomationError(QStringLiteral("O membro \"%1\" não é um objeto.").arg(member));
    return *m.child;
}

std::shared_ptr<AutomationObject> AutomationObject::call(const QString& member)
{
    const Member& m = find(member);
    if (!m.method)
        throw AutomationError(QStringLiteral("O membro \"%1\" não é um método.").arg(member));
    return m.method();
}

void AutomationObject::declare(const QString& member, const QVariant& start)
{
    add(member).value = start;
}

void AutomationObject::declareReadOnly(const QString& member, std::function<QVariant()> read)
{
    add(member).read = std::move(read);
}

void AutomationObject::declareObject(const QString& member, std::shared_ptr<AutomationObject> child)
{
    add(member).child = std::move(child);
}

void AutomationObject::declareMethod(const QString& member,
                                     std::function<std::shared_ptr<AutomationObject>()> body)
{
    add(member).method = std::move(body);
}

void registerAutomationClass(const QString& progId, AutomationFactory factory)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.classes[key(progId)] = std::move(factory);
}

std::shared_ptr<AutomationObject> createAutomationObject(const QString& progId)
{
    AutomationFactory factory;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        const auto it = r.classes.find(key(progId));
        if (it != r.classes.end())
            factory = it->second;
    }
    if (!factory)
        throw AutomationError(QStringLiteral("Classe não registrada: \"%1\".").arg(progId));
    return factory();
}

} // namespace boleto
