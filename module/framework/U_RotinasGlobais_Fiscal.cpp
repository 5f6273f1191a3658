/*
 * Checks an access key against typed invoice data and computes an item's ICMS, without querying
 * the database itself. The key check gathers all disagreements into one message, while the ICMS
 * calculation works in place on its reference arguments. Its steps run in a fixed order, shares of
 * discount and expenses, optional correction, base, then value, because each reads what the
 * previous one left. Stored data comes through the callbacks of TContextoIcmsItem, and a missing
 * callback throws only on the path that needs it.
 */
#include "module/framework/U_RotinasGlobais_Fiscal.h"

#include "module/framework/ErroConversao.h"
#include "module/framework/U_Utilitarios.h"
#include "module/framework/U_Utilitarios_Digitos.h"

#include "platform/rtl/Rounding.h"

#include <stdexcept>

namespace {

const QString quebra = QStringLiteral("\r\n");

// StrToInt of a run of the key (positions 1-based).
int numeroEm(const QString& chave, int posicao, int tamanho)
{
    const QString trecho = chave.mid(posicao - 1, tamanho);
    bool ok = false;
    const int valor = trecho.toInt(&ok);
    // toInt alone would take a sign or surrounding blanks, so the text must also come through
    // SoNumeros unchanged.
    if (!ok || SoNumeros(trecho) != trecho)
        throw ErroInteiroInvalido(trecho);
    return valor;
}

bool serieIsenta(const QString& chave)
{
    // Series 890-899 (the tax authority's own issue) skip the issuer check;
    // a series that is not a number is not exempt.
    bool ok = false;
    // mid counts from 0, so these are the same three characters as numeroEm(chave, 23, 3).
    const int serie = chave.mid(22, 3).toInt(&ok);
    return ok && serie >= 890 && serie <= 899;
}

QString doisDigitos(int valor)
{
    // Keeps the last two digits: the year 2024 gives "24" and the month 3 gives "03".
    return QString::number(valor % 100).rightJustified(2, u'0');
}

double r2(double valor)
{
    // An exact half goes to the even digit: 0.125 becomes 0.12.
    return rtl::RoundTiesToEven(valor, 2);
}

// The item's share of a header value, by its gross value. An invoice
// without products has nothing to apportion by.
double rateio(double bruto, double totalProdutos, double valorNota)
{
    if (valorNota <= 0 || totalProdutos == 0)
        return 0;
    // A gross value of 50 in products of 200 takes 25% of a header value of 10, that is 2.50. Each
    // share is rounded alone, so three equal items sharing 10 get 3.33 each and 0.01 is left over.
    return r2(bruto * 100 / totalProdutos * valorNota / 100);
}

} // namespace

QString ValidaChaveAcesso(const QString& Chave, int CodigoUF, const QString& CNPJ, double DataEmissao,
                          int Modelo, int Serie, int Numero, const QString& CNPJ2)
{
    // The length comes first because everything below reads fixed positions.
    if (Chave.size() != 44)
        return QStringLiteral("Chave de Acesso deve possuir 44 dígitos") + quebra;
    if (Modulo11(Chave.left(43), 9, false) != Chave.mid(43, 1))
        return QStringLiteral("Chave de Acesso Inválida!") + quebra;
    if (CNPJ.isEmpty())
        return {};

    TRegistroDataHora emissao;
    DecodificaDataHora(emissao, DataEmissao);
    const QString emitente = Chave.mid(6, 14);

    QString m;
    // From here a mismatch adds a line instead of returning, so the user sees them all at once.
    if (numeroEm(Chave, 1, 2) != CodigoUF)
        m += QStringLiteral("   Estado inválido") + quebra;
    if (Chave.mid(4, 2) != doisDigitos(emissao.Mes))
        m += QStringLiteral("   Mês Inválido") + quebra;
    if (Chave.mid(2, 2) != doisDigitos(emissao.Ano))
        m += QStringLiteral("   Ano Inválido") + quebra;
    // CNPJ is padded with zeros to the 14 characters the key reserves for the issuer; CNPJ2 is
    // compared as given.
    if (emitente != ZerosEsquerda(CNPJ, 14) && !CNPJ2.isEmpty() && emitente != CNPJ2 && !serieIsenta(Chave))
        m += QStringLiteral("   CNPJ/CPF inválido") + quebra;
    if (numeroEm(Chave, 21, 2) != Modelo)
        m += QStringLiteral("   Modelo inválido") + quebra;
    if (numeroEm(Chave, 23, 3) != Serie)
        m += QStringLiteral("   Série inválida") + quebra;
    if (numeroEm(Chave, 26, 9) != Numero)
        m += QStringLiteral("   Número inválido") + quebra;

    if (m.isEmpty())
        return m;
    return QStringLiteral("Divergencia entre Chave de Acesso e Informação Digitada na Nota: ") + quebra + m +
           QStringLiteral("Por Favor Corrija a Informação e Tente Novamente!");
}

void CalculaIcmsItem(double& Aliquota, double& Reducao, double& BaseCalculo, double DescontosNota,
                     double ValorMercadoria, double TotalProdutosNota, double DespesasNota, double ValorFrete,
                     double ValorIPI, double TipoTributacao, double AjustaRateio, double& DescontoNota,
                     double& DespesasAcessorias, double& ValorIcms, double AtualizaBase, double CalculaValor,
                     double SequencialNotaEntrada, double SequencialItemEntrada, double NaoConsideraDesconto,
                     double IcmsSemTributacao, double IcmsDiferido, double ValorDescontoItem,
                     double ModalidadeIcms, double ValorPauta, const TContextoIcmsItem& Contexto)
{
    const double bruto = ValorMercadoria + ValorDescontoItem;
    DescontoNota = rateio(bruto, TotalProdutosNota, DescontosNota);
    DespesasAcessorias = rateio(bruto, TotalProdutosNota, DespesasNota);

    if (AjustaRateio == 1) {
        if (!Contexto.AjustaRateioDescontoDespesas)
            throw std::logic_error("CalculaIcmsItem: AjustaRateioDescontoDespesas is not wired");
        // Has to run before the base is computed, which reads both shares.
        Contexto.AjustaRateioDescontoDespesas(DescontoNota, DespesasAcessorias, SequencialNotaEntrada,
                                              SequencialItemEntrada, DespesasNota, DescontosNota, bruto);
    }

    const auto calculaBase = [&] {
        const double valor = (ModalidadeIcms == 1 && ValorPauta > 0) ? ValorPauta : bruto;
        // With a value of 100, IPI 10, expenses 5, freight 5 and a discount share of 20, x is 100;
        // a Reducao of 10 then leaves a base of 90.
        double x = valor + ValorIPI + DespesasAcessorias + ValorFrete;
        if (NaoConsideraDesconto == 0)
            x -= DescontoNota;
        const double reducao = r2(x * Reducao / 100);
        BaseCalculo = r2(x - reducao);
    };
    // A base that is already filled in is kept unless AtualizaBase asks for a new one.
    const bool recalcula = BaseCalculo == 0 || AtualizaBase == 1;

    if (TipoTributacao == 1) {
        if (recalcula && bruto > 0)
            calculaBase();
        // Leaves ValorIcms as received, though the base may have changed above.
        if (CalculaValor != 1)
            return;
        if (!Contexto.CodigoPaisEmpresa)
            throw std::logic_error("CalculaIcmsItem: CodigoPaisEmpresa is not wired");
        if (Contexto.CodigoPaisEmpresa() != CodigoPaisIvaIncluso) {
            ValorIcms = r2(BaseCalculo * Aliquota / 100);
        } else {
            if (!Contexto.NotaEmMoedaNacional)
                throw std::logic_error("CalculaIcmsItem: NotaEmMoedaNacional is not wired");
            // The tax is inside the price: take it out of the base.
            const int casas = Contexto.NotaEmMoedaNacional(SequencialNotaEntrada) ? 0 : 2;
            BaseCalculo = rtl::RoundTiesToEven(BaseCalculo, casas);
            // A base of 110 at 10% holds 110 / (110 / 10) = 10 of tax, leaving 100 as the base.
            // The zero test avoids dividing by a zero rate.
            ValorIcms =
                Aliquota == 0 ? 0 : rtl::RoundTiesToEven(BaseCalculo / ((Aliquota + 100) / Aliquota), casas);
            BaseCalculo = BaseCalculo - ValorIcms;
        }
        // IcmsDiferido is the percentage deferred: 30 on a tax of 100 leaves 70.
        ValorIcms = ValorIcms * (1 - IcmsDiferido / 100);
    } else if (IcmsSemTributacao == 1) {
        // Works on the base as received; this branch does not recompute it.
        ValorIcms = r2(BaseCalculo * Aliquota / 100) * (1 - IcmsDiferido / 100);
    } else {
        Aliquota = 0;
        // Cleared before calculaBase, which reads it, so the new base comes out unreduced.
        Reducao = 0;
        if (recalcula)
            calculaBase();
        if (CalculaValor == 1)
            ValorIcms = 0;
    }
}
