#include "platform/db/Routines.h"

#include "platform/db/DbError.h"

#include <QHash>

namespace db::routines {

namespace {

struct Registry {
    QHash<QString, Routine> routines;
    QHash<QString, TableRoutine> tables;
    int generation = 0;
};

Registry& registry() {
    // Built on first use, so registrations made during static initialization find it ready.
    static Registry r;
    return r;
}

// The result points into the map itself, so a later insert or removal can invalidate it.
template <typename Map>
auto lookup(Map& map, const QString& name) -> decltype(&*map.begin())
{
    if (map.isEmpty())
        return nullptr;
    const QString key = normalizedName(name);
    auto it = map.find(key);
    if (it != map.end())
        return &*it;
    static const QString korda = QStringLiteral("KORDA.");
    // The exact name has been tried first and wins. After that "PKG.F" is sought as "KORDA.PKG.F",
    // and "KORDA.PKG.F" as "PKG.F".
    it = key.startsWith(korda) ? map.find(key.mid(korda.size())) : map.find(korda + key);
    return it != map.end() ? &*it : nullptr;
}

} // namespace

QString normalizedName(const QString& name) {
    QString key = name.trimmed().toUpper();
    const auto at = key.indexOf(u'@');
    if (at >= 0)
        key.truncate(at);
    return key;
}

void registerRoutine(Routine routine) {
    routine.name = normalizedName(routine.name);
    registry().routines.insert(routine.name, std::move(routine));
    ++registry().generation;
}

void registerTableRoutine(TableRoutine routine) {
    routine.name = normalizedName(routine.name);
    registry().tables.insert(routine.name, std::move(routine));
    ++registry().generation;
}

void unregisterRoutine(const QString& name) {
    registry().routines.remove(normalizedName(name));
    registry().tables.remove(normalizedName(name));
    ++registry().generation;
}

const Routine* findRoutine(const QString& name) {
    return lookup(registry().routines, name);
}

const TableRoutine* findTableRoutine(const QString& name) {
    return lookup(registry().tables, name);
}

std::vector<const TableRoutine*> tableRoutines() {
    std::vector<const TableRoutine*> out;
    for (const TableRoutine& t : std::as_const(registry().tables))
        out.push_back(&t);
    return out;
}

int registryGeneration() {
    return registry().generation;
}

rtl::Variant callRoutine(sqlite3* handle, const QString& name, std::vector<rtl::Variant>& args) {
    const Routine* routine = findRoutine(name);
    if (!routine) {
        throw DbError(
            6550, QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201: identifier '%1' must be declared")
                      .arg(normalizedName(name)));
    }
    // The link is taken from the name as called, because the stored name has lost it.
    return invoke(handle, *routine, args, linkOf(name));
}

namespace {

thread_local QString t_link;

// The link of a call for the length of its body; nested local calls of a
// stand-in stay at the link they run at.
class LinkScope {
public:
    explicit LinkScope(const QString& link)
        : m_previous(t_link)
    {
        if (!link.isEmpty())
            t_link = link;
    }
    // Also runs when the body throws, so a failed call does not pass its link on to the next one.
    ~LinkScope() { t_link = m_previous; }
    LinkScope(const LinkScope&) = delete;
    LinkScope& operator=(const LinkScope&) = delete;

private:
    QString m_previous;
};

} // namespace

QString currentLink()
{
    return t_link;
}

QString linked(const QString& name)
{
    return t_link.isEmpty() ? name : name + u'@' + t_link;
}

QString linkOf(const QString& name)
{
    const auto at = name.indexOf(u'@');
    return at < 0 ? QString() : name.mid(at + 1).trimmed().toUpper();
}

rtl::Variant invoke(sqlite3* handle, const Routine& routine, std::vector<rtl::Variant>& args,
                    const QString& link)
{
    // With two parameters declared, three arguments throw before the body runs. An empty list
    // accepts any count, which leaves the body to check args before indexing it.
    if (!routine.params.empty() && routine.params.size() != args.size()) {
        throw DbError(6550,
                      QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of "
                                     "arguments in call to '%1'")
                          .arg(routine.name));
    }
    const LinkScope scope(link);
    return routine.body(handle, args);
}

} // namespace db::routines
