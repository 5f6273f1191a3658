#pragma once

#include "module/framework/U_RotinasGlobais_Fiscal.h"

#include "platform/rtl/Variant.h"

#include <QString>

// The tax lookups of the global routines unit, read from the shared
// database (see U_RotinasGlobais_Acesso.h). Database errors propagate.

// Puts the rounding difference of the header's discount and expenses
// apportioned over the invoice's items on its largest stored item: when
// SequencialItemEntrada is that item, DescontoItem and DespesasItem get the
// difference between the header values and the sum of every share.
void AjustaRateioDescontoDespesas(double& DescontoItem, double& DespesasItem, double SequencialNotaEntrada,
                                  double SequencialItemEntrada, double DespesasNota, double DescontosNota,
                                  double ValorProduto);

// The lookups CalculaIcmsItem asks for, on the shared database.
TContextoIcmsItem ContextoIcmsItemBanco();

// CalculaIcmsItem with the database's configuration and apportioning.
void CalculaIcmsItem(double& Aliquota, double& Reducao, double& BaseCalculo, double DescontosNota,
                     double ValorMercadoria, double TotalProdutosNota, double DespesasNota, double ValorFrete,
                     double ValorIPI, double TipoTributacao, double AjustaRateio, double& DescontoNota,
                     double& DespesasAcessorias, double& ValorIcms, double AtualizaBase, double CalculaValor,
                     double SequencialNotaEntrada, double SequencialItemEntrada, double NaoConsideraDesconto,
                     double IcmsSemTributacao, double IcmsDiferido, double ValorDescontoItem,
                     double ModalidadeIcms, double ValorPauta);

// The DIEF tax-substitution operation of an operation kind: the "without
// tax" one when ValorImposto is 0; Null when there is no row. TiposNatureza
// is a list of quoted kinds written by the caller ("'DE','FE'"); anything
// else is refused (std::invalid_argument), as it goes into the statement.
rtl::Variant BuscaOperacaoStDief(const QString& TiposNatureza, double CodigoNatureza, double ValorImposto);

// The tax region (CODIGO_REGIAO_UF of the client's state) as text; empty
// when the client, its state or the state's row is missing.
QString RegiaoUFCliente(double CodigoCliente);

// What the server decides on releasing the due date of a payable title for
// the user (KORDA_FIN.PKG_TITULO_PAGAR.LiberacaoVencimentoPagar).
int VerificaLiberacaoVencimento(const QString& NumeroTitulo, const QString& UsuarioLiberado,
                                double CodigoEmpresa, double CodigoFornecedor, double DataVencimento);

// Whether an ICMS situation is monophasic fuel taxation: flagged in the
// register and ending in 02, 15, 53 or 61.
bool SituacaoTributariaMonofasica(const QString& CST);

// The server's monophasic taxation of a product for a kind ("P"); 0 when
// there is no answer.
int ProdutoTributacaoMonofasica(const QString& Tipo, double SequencialProduto);

// The taxable unit of the product's fiscal classification; empty when none.
QString UnidadeTributavelProduto(double SequencialProduto);

// The ad-rem ICMS rate and blend index of the material's fuel on the entry
// date (its date part); both 0 when no rate is in force.
void BuscaAdremIcms(double& AdremIcms, double& IndiceMistura, double CodigoMaterial, double DataEntrada);
