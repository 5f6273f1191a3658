#pragma once

#include <QString>

namespace ui {
class DataEdit;
class DataCheckBox;
class DataAware;
} // namespace ui

// The checks of an item's tax codes and its DIFAL computations. The item
// form calls the checks with the value check off and its edits and release
// boxes, so that they also set which edits take a value and how they look;
// the editor's item rules call them with the value check on and no boxes,
// and a False result stops the store. With `Mostra` false a refusal is not
// shown (the result still says it). Database errors reach the caller.
//
// An edit is "off" (menu colour, disabled, its field set to 0), "on" (window
// colour, enabled), "released" (light yellow, typed) or "computed" (button
// face, gray font, read-only).

bool LiberaCampoValor(ui::DataEdit* Valor, ui::DataCheckBox* Libera);
bool LiberaCampoBase(ui::DataEdit* Base, ui::DataEdit* Aliquota, ui::DataEdit* Valor,
                     ui::DataCheckBox* Libera);

bool ValidaSituacaoICMS(const QString& CST, bool ConfereValores, ui::DataEdit* Aliquota,
                        double NotaTransferenciaICMS, ui::DataEdit* Valor, ui::DataCheckBox* Libera,
                        const QString& SequencialCategoriaEntrada, double PossuiRegimeEspecial,
                        bool Mostra = true);
bool ValidaSituacaoIPI(const QString& CST, bool ConfereValores, ui::DataEdit* Aliquota, ui::DataEdit* Valor,
                       ui::DataCheckBox* Libera, bool Mostra = true);
bool ValidaSituacaoPisCofins(const QString& CST, bool ConfereValores, ui::DataEdit* AliquotaPis,
                             ui::DataEdit* ValorPis, ui::DataEdit* AliquotaCofins, ui::DataEdit* ValorCofins,
                             ui::DataCheckBox* LiberaPis, ui::DataCheckBox* LiberaCofins, bool Mostra = true);
bool ValidaCfopEntrada(double CFOP);
// The label's field receives the credit's description (empty when refused).
bool ValidaTipoCreditoCfop(ui::DataAware* Descricao, double CFOP, double TipoCredito);
bool ValidaBaseCreditoCfop(ui::DataAware* Descricao, double CFOP, double BaseCredito);
bool ValidaPisCofinsPessoaFisica(const QString& CST, double CodigoFornecedor);

// The relieved ICMS of special-regime categories (both outputs to 2
// decimals, ties to even).
void CalculaIcmsDiferido(double& ValorIcms, double& ValorRetirado, double Base, double Aliquota,
                         double Percentual);

// 'U' single base (the default) or 'D' double base.
QString BuscaFormaCalculoDifal(const QString& CST, const QString& UfOrigem, const QString& UfDestino,
                               double CodigoFornecedor, double CodigoMaterial,
                               double SequencialCategoriaEntrada, double NaturezaEstabelecimento,
                               double EnquadramentoEstabelecimento, double IdClassificacaoFiscal,
                               double CodigoNaturezaOperacao, double DataEntrada);
double CalculaDiferencialAliquota(double AliquotaIcms, double AliquotaIcmsOrigem);
double CalculaBaseDifal(const QString& forma, double ValorMercadoria, double DiferencialAliquota,
                        double AliquotaEstadoOrigem, double AliquotaIcmsInterno, double LiberaBaseDifAliquota,
                        double BaseDiferencialAliquota);
double CalculaValorDifal(const QString& forma, double ValorMercadoria, double DiferencialAliquota,
                         double AliquotaEstadoOrigem, double AliquotaIcmsInterno,
                         double BaseDiferencialAliquota);
void CalculaDifal(const QString& forma, double& ValorDifal, double& BaseDifal, double ValorMercadoria,
                  double DiferencialAliquota, double AliquotaEstadoOrigem, double AliquotaIcmsInterno,
                  double LiberaBaseDifAliquota, double BaseDiferencialAliquota);
