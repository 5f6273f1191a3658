#include "hostdb/standins/Tx2StandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

namespace hostdb {

namespace {

bool gtinValido(const QString& codigo)
{
    const qsizetype n = codigo.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    int soma = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (!codigo.at(i).isDigit())
            return false;
    // From the right, leaving out the check digit: weights 3, 1, 3, ...
    for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += codigo.at(i).digitValue() * int(peso);
    return (10 - soma % 10) % 10 == codigo.at(n - 1).digitValue();
}

} // namespace

void registerTx2StandIns()
{
    using db::routines::Mode;
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_PDV.DATAVIGENCIANOTATECNICA"),
                     {Mode::In, Mode::In, Mode::In, Mode::In, Mode::In},
                     true,
                     [](sqlite3* h, std::vector<rtl::Variant>& a) -> rtl::Variant {
                         return scalar(h,
                                       "SELECT DATA_VIGENCIA FROM KORDA_PDV.NOTA_TECNICA_VIGENCIA "
                                       "WHERE CODIGO_TECNICO = :1 "
                                       "AND (CODIGO_EMPRESA = :2 OR CODIGO_EMPRESA IS NULL) "
                                       "AND (MODELO_DOCUMENTO = :3 OR MODELO_DOCUMENTO IS NULL) "
                                       "AND ROUND(VERSAO, 2) = ROUND(:4, 2) "
                                       "AND (AMBIENTE = :5 OR AMBIENTE IS NULL) "
                                       "ORDER BY NVL2(CODIGO_EMPRESA, 0, 1), NVL2(MODELO_DOCUMENTO, 0, 1), "
                                       "NVL2(AMBIENTE, 0, 1)",
                                       {a[0], a[1], a[2], a[3], a[4]});
                     }});
    registerRoutine({QStringLiteral("KORDA.VALIDA_GTIN"),
                     {Mode::In},
                     true,
                     [](sqlite3*, std::vector<rtl::Variant>& a) -> rtl::Variant {
                         return rtl::Variant(a[0].isNull() ? 0
                                                           : (gtinValido(a[0].toString().trimmed()) ? 1 : 0));
                     }});
    registerRoutine({QStringLiteral("KORDA_PEC.PKG_ACERTO.NUMERO_MAPA_INCENTIVO_PRECOCE"),
                     {Mode::In, Mode::In, Mode::In},
                     true,
                     [](sqlite3* h, std::vector<rtl::Variant>& a) -> rtl::Variant {
                         return scalar(h,
                                       "SELECT NUMERO_MAPA FROM KORDA_PEC.MAPA_INCENTIVO_PRECOCE "
                                       "WHERE CODIGO_EMPRESA = :1 AND ID_ACERTO = :2",
                                       {a[0], a[1]});
                     }});
    registerRoutine({QStringLiteral("KORDA_FRO.PKG_EQUIPAMENTO.UF_PLACA"),
                     {Mode::In},
                     true,
                     [](sqlite3* h, std::vector<rtl::Variant>& a) -> rtl::Variant {
                         if (a[0].isNull())
                             return rtl::Null;
                         return scalar(h,
                                       "SELECT UF_PLACA FROM KORDA_VEN.TRANSPORTADORA "
                                       "WHERE REPLACE(UPPER(PLACA_VEICULO), '-', '') = :1",
                                       {rtl::Variant(a[0].toString().toUpper().remove(u'-'))});
                     }});
}

} // namespace hostdb
