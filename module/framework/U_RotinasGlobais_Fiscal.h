#pragma once

#include <QString>

#include <functional>

// Fiscal rules shared by the invoice header, the editor, the item form and
// the supplier-XML mapping forms.

// Checks a 44-digit access key against the typed invoice fields. The result
// is the message to show (lines end in CR LF), empty when the key agrees.
// DataEmissao is a TDateTime. With CNPJ empty only the key itself is checked.
// A non-digit in the key's first 43 positions raises rtl::EConvertError.
QString ValidaChaveAcesso(const QString& Chave, int CodigoUF, const QString& CNPJ, double DataEmissao,
                          int Modelo, int Serie, int Numero, const QString& CNPJ2);

// What CalculaIcmsItem needs from the database, asked only when the
// computation gets that far.
struct TContextoIcmsItem {
    // The configuration's codigo_pais_empresa.
    std::function<int()> CodigoPaisEmpresa;
    // Whether the invoice's CODIGO_INDICE is the configuration's
    // moeda_nacional (read for country 5860 only).
    std::function<bool(double SequencialNotaEntrada)> NotaEmMoedaNacional;
    // AjustaRateioDescontoDespesas (called when AjustaRateio = 1).
    std::function<void(double& DescontoItem, double& DespesasItem, double SequencialNotaEntrada,
                       double SequencialItemEntrada, double DespesasNota, double DescontosNota,
                       double ValorProduto)>
        AjustaRateioDescontoDespesas;
};

// The country whose ICMS is included in the price (IVA tab).
inline constexpr int CodigoPaisIvaIncluso = 5860;

// An item's ICMS base and value, with its share of the invoice's discount
// and expenses. Flags are 0 or 1; the references are read and written.
void CalculaIcmsItem(double& Aliquota, double& Reducao, double& BaseCalculo, double DescontosNota,
                     double ValorMercadoria, double TotalProdutosNota, double DespesasNota, double ValorFrete,
                     double ValorIPI, double TipoTributacao, double AjustaRateio, double& DescontoNota,
                     double& DespesasAcessorias, double& ValorIcms, double AtualizaBase, double CalculaValor,
                     double SequencialNotaEntrada, double SequencialItemEntrada, double NaoConsideraDesconto,
                     double IcmsSemTributacao, double IcmsDiferido, double ValorDescontoItem,
                     double ModalidadeIcms, double ValorPauta, const TContextoIcmsItem& Contexto);
