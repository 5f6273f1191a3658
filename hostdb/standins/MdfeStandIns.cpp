#include "hostdb/standins/MdfeStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

#include <QString>

#include <cmath>
#include <map>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

Variant texto(const QString& t)
{
    return t.isEmpty() ? rtl::Null : Variant(t);
}

QString situacaoMdfe(const QString& letra)
{
    static const std::map<QString, QString> palavras = {
        {QStringLiteral("D"), QStringLiteral("DIGITAÇÃO")},
        {QStringLiteral("P"), QStringLiteral("PROCESSAMENTO")},
        {QStringLiteral("A"), QStringLiteral("AUTORIZADO")},
        {QStringLiteral("G"), QStringLiteral("DENEGADO")},
        {QStringLiteral("C"), QStringLiteral("CANCELADO")},
        {QStringLiteral("E"), QStringLiteral("ENCERRADO")},
    };
    const auto it = palavras.find(letra.trimmed().toUpper());
    return it == palavras.end() ? QString() : it->second;
}

} // namespace

void registerMdfeStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine(
        {QStringLiteral("KORDA_FIS.PKG_MDFE.DESCRICAO_SITUACAO"),
         {Mode::In},
         true,
         [](sqlite3*, std::vector<Variant>& a) -> Variant { return texto(situacaoMdfe(a[0].toString())); }});
    registerRoutine({QStringLiteral("KORDA_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& a) -> Variant {
                         const long long forma = a[0].isNull() ? 1 : a[0].toInt();
                         return texto(forma == 1   ? QStringLiteral("Normal")
                                      : forma == 2 ? QStringLiteral("Contingência")
                                                   : QString());
                     }});
    registerRoutine({QStringLiteral("KORDA_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<Variant>& a) -> Variant {
                         switch (a[0].isNull() ? 0 : a[0].toInt()) {
                         case 1:
                             return texto(QStringLiteral("Prestador de serviço de transporte"));
                         case 2:
                             return texto(QStringLiteral("Transportador de carga própria"));
                         case 3:
                             return texto(
                                 QStringLiteral("Prestador de serviço de transporte com CT-e globalizado"));
                         default:
                             return rtl::Null;
                         }
                     }});
    registerRoutine(
        {QStringLiteral("KORDA_NFE.CHAVE_ACESSO_CONTINGENCIA"),
         {Mode::In},
         true,
         [](sqlite3* h, std::vector<Variant>& a) -> Variant {
             const Variant linha =
                 scalar(h,
                        "SELECT CHAVE_ACESSO || '|' || TO_CHAR(ROUND(NVL(VALOR_TOTAL, 0) * 100)) || '|' || "
                        "NVL(TO_CHAR(DATA_SAIDA_ENTRADA, 'DD'), '01') "
                        "FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :1 AND CHAVE_ACESSO IS NOT NULL",
                        {a[0]});
             if (linha.isNull())
                 return rtl::Null;
             const QStringList partes = linha.toString().split(u'|');
             const QString chave = partes.value(0);
             if (chave.size() < 44)
                 return rtl::Null;
             const QString base = chave.left(2) + chave.mid(34, 1) + chave.mid(6, 14) +
                                  partes.value(1).rightJustified(14, u'0') + QStringLiteral("22") +
                                  partes.value(2).rightJustified(2, u'0');
             return Variant(base + QString::number(digitoModulo11(base)));
         }});
}

} // namespace hostdb
