#include "hostdb/standins/ItensPeriferiaStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"
#include "platform/rtl/Rounding.h"

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

double numero(const Variant& v)
{
    return v.isNull() ? 0 : v.toFloat();
}

Variant calcularImpostosPrevidencia(sqlite3*, std::vector<Variant>& a)
{
    const auto parte = [&](int base, int aliquota) {
        return rtl::RoundByFormat(numero(a[size_t(base)]) * numero(a[size_t(aliquota)]) / 100, 2);
    };
    a[2] = Variant(parte(0, 1));
    a[9] = Variant(parte(3, 4) + parte(5, 6) + parte(7, 8));
    return rtl::Null;
}

Variant gerarParcelaItemEntrada(sqlite3* handle, std::vector<Variant>& a)
{
    scalar(handle, "DELETE FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = :1", {a[0]});
    const int parcelas = int(numero(a[1]));
    const double credito = numero(a[2]);
    const double valor = rtl::RoundByFormat(numero(a[3]), 4);
    for (int i = 1; i <= parcelas; ++i) {
        const double esta = i < parcelas ? valor : rtl::RoundByFormat(credito - valor * (parcelas - 1), 4);
        scalar(
            handle,
            "INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, SEQUENCIAL_ITEM_ENTRADA,"
            " NUMERO_PARCELA, VALOR)"
            " SELECT NVL(MAX(ID_ITEM_ENTRADA_BEM_CIAP), 0) + 1, :1, :2, :3 FROM "
            "KORDA_MAT.ITEM_ENTRADA_BEM_CIAP",
            {a[0], Variant(double(i)), Variant(esta)});
    }
    return rtl::Null;
}

Variant fatorConversaoCompra(sqlite3* handle, std::vector<Variant>& a)
{
    const Variant fator = scalar(handle,
                                 "SELECT MAX(C.FATOR_CONVERSAO) FROM KORDA_MAT.CONVERSAO_UNIDADE C"
                                 " WHERE C.CODIGO_MATERIAL = :1 AND C.UNIDADE_MEDIDA_CONVERSAO = :2",
                                 {a[0], a[1]});
    return fator.isNull() || numero(fator) == 0 ? Variant(1.0) : fator;
}

} // namespace

void registerItensPeriferiaStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA"),
                     {Mode::In, Mode::In, Mode::InOut, Mode::In, Mode::In, Mode::In, Mode::In, Mode::In,
                      Mode::In, Mode::InOut},
                     false,
                     calcularImpostosPrevidencia});
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA"),
                     {Mode::In, Mode::In, Mode::In, Mode::In},
                     false,
                     gerarParcelaItemEntrada});
    registerRoutine({QStringLiteral("KORDA_MAT.F_FATOR_CONVERSAO_COMPRA"),
                     {Mode::In, Mode::In},
                     true,
                     fatorConversaoCompra});
}

} // namespace hostdb
