#include "hostdb/standins/CteStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <map>
#include <mutex>
#include <set>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

struct CteCalls {
    QStringList calls;
    std::set<long long> refused;
};

std::mutex& cteMutex()
{
    static std::mutex m;
    return m;
}

std::map<sqlite3*, CteCalls>& cteState()
{
    static std::map<sqlite3*, CteCalls> s;
    return s;
}

QString cteSituationText(const QString& letter)
{
    static const std::map<QString, QString> words = {
        {QStringLiteral("D"), QStringLiteral("DIGITAÇÃO")},
        {QStringLiteral("P"), QStringLiteral("PROCESSAMENTO")},
        {QStringLiteral("A"), QStringLiteral("AUTORIZADO")},
        {QStringLiteral("G"), QStringLiteral("DENEGADO")},
        {QStringLiteral("C"), QStringLiteral("CANCELADO")},
        {QStringLiteral("I"), QStringLiteral("INUTILIZADO")},
    };
    const auto it = words.find(letter.trimmed().toUpper());
    return it == words.end() ? QString() : it->second;
}

QString cteFormText(long long form)
{
    switch (form) {
    case 1:
        return QStringLiteral("Normal");
    case 5:
        return QStringLiteral("FS-DA");
    case 7:
        return QStringLiteral("SVC-RS");
    case 8:
        return QStringLiteral("SVC-SP");
    default:
        return {};
    }
}

} // namespace

void registerCteStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_FIS.PKG_CTE.CANCELAR_CTE"),
                     {Mode::In, Mode::In, Mode::In},
                     false,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         std::lock_guard lock(cteMutex());
                         CteCalls& state = cteState()[h];
                         if (state.refused.count(args[0].toInt()))
                             throw db::DbError(20020,
                                               QStringLiteral("ORA-20020: CTe possui títulos baixados"));
                         state.calls.append(QStringLiteral("CANCELAR_CTE ") + args[0].toString() + u' ' +
                                            args[2].toString());
                         return {};
                     }});
    for (const char* rotina : {"DESFATURAR_CTE", "DESFATURAR_CTE_ROMANEIO"}) {
        const QString nome = QString::fromLatin1(rotina);
        registerRoutine({QStringLiteral("KORDA_FIS.PKG_CTE.") + nome,
                         {Mode::In, Mode::In},
                         false,
                         [nome](sqlite3* h, std::vector<Variant>& args) -> Variant {
                             std::lock_guard lock(cteMutex());
                             CteCalls& state = cteState()[h];
                             if (state.refused.count(args[1].toInt()))
                                 throw db::DbError(20021, QStringLiteral("ORA-20021: CTe possui manifesto "
                                                                         "encerrado"));
                             state.calls.append(nome + u' ' + args[0].toString() + u' ' + args[1].toString());
                             return {};
                         }});
    }
    // The session's user for the packages' audit columns: the embedded
    // database already has it (USER), so there is nothing to keep.
    registerRoutine({QStringLiteral("KORDA.PKG_KORDA.SET_USUARIO"),
                     {Mode::In},
                     false,
                     [](sqlite3*, std::vector<Variant>&) -> Variant { return {}; }});
    registerRoutine({QStringLiteral("KORDA.FORMATA_CPF"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         if (args[0].isNull())
                             return rtl::Null;
                         QString d;
                         for (QChar c : args[0].toString())
                             if (c.isDigit())
                                 d += c;
                         if (d.size() != 11)
                             return Variant(args[0].toString());
                         return Variant(d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' +
                                        d.mid(9));
                     }});
    // The registration as kept: the state masks are the host's.
    registerRoutine({QStringLiteral("KORDA.FORMATA_RG_INSCRICAO"),
                     {Mode::In, Mode::In, Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         return args[0].isNull() ? rtl::Null : Variant(args[0].toString().trimmed());
                     }});
    registerRoutine({QStringLiteral("KORDA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS"),
                     {Mode::In},
                     true,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         if (args[0].isNull())
                             return Variant(0.0);
                         const double titulo =
                             scalar(h,
                                    "SELECT NVL(VALOR_RECEBIDO, 0) FROM KORDA_FIN.TITULO_RECEBER "
                                    "WHERE SEQUENCIAL_TITULO_RECEBER = :1",
                                    {args[0]})
                                 .toFloat();
                         const double recebimentos =
                             scalar(h,
                                    "SELECT NVL(SUM(VALOR_LIQUIDO), 0) FROM KORDA_FIN.RECEBIMENTO_FATURA "
                                    "WHERE SEQUENCIAL_TITULO_RECEBER = :1",
                                    {args[0]})
                                 .toFloat();
                         return Variant(centavos(titulo + recebimentos));
                     }});
    registerRoutine({QStringLiteral("KORDA_FIS.PKG_CTE.DESCRICAO_SITUACAO"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         const QString text = cteSituationText(args[0].toString());
                         return text.isEmpty() ? rtl::Null : Variant(text);
                     }});
    registerRoutine({QStringLiteral("KORDA_FIS.PKG_CTE.DESCRICAO_FORMA_EMISSAO"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& args) -> Variant {
                         const QString text = cteFormText(args[0].isNull() ? 1 : args[0].toInt());
                         return text.isEmpty() ? rtl::Null : Variant(text);
                     }});
}

QStringList cteCalls(sqlite3* handle)
{
    std::lock_guard lock(cteMutex());
    const auto it = cteState().find(handle);
    return it == cteState().end() ? QStringList() : it->second.calls;
}

void clearCteCalls(sqlite3* handle)
{
    std::lock_guard lock(cteMutex());
    cteState().erase(handle);
}

void refuseCteCancel(sqlite3* handle, long long idCte)
{
    std::lock_guard lock(cteMutex());
    cteState()[handle].refused.insert(idCte);
}

} // namespace hostdb
