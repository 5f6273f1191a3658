#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <optional>

namespace db {
class Database;
}

// The rules of the entry category and the document model that need no
// screen: reading a category, the model groups, the linked-record rule, the
// transport-tab rule, series formatting and the numbering of own returns.

// Document models by code.
bool ModeloTransporte(const QString& Codigo); // "57", "63", "67"
bool ModeloEnergia(const QString& Codigo);    // "06", "28", "29", "66"

// One row of KORDA_MAT.CATEGORIA_NOTA_ENTRADA with its document model; a
// null column reads 0 unless kept as a Variant.
struct TCategoriaNota {
    double Sequencial = 0;
    QString DESCRICAO;
    int NOTA_COMPLEMENTO = 0, SERVICOS = 0, ESTOQUE = 0, FRETE = 0, LIVRO_FISCAL = 0, CONTA_DEBITO = 0;
    int INCLUIR_ESC_PIS_COFINS = 0, SOLICITA_NUMERO_RECEPCAO = 0, EFD_REGISTROC100 = 0, DEVOLUCAO = 0;
    int IMPRIME_NOTA_DEVOLUCAO = 0, INFORMAR_EQUIPAMENTO_ITEM = 0, UTILIZA_INVOICE = 0;
    int SOLICITAR_BOLETIM_OCORRENCIA = 0, REGISTRO_88_GRF = 0, IMPORTACAO = 0, NFE_ESTORNO = 0;
    int VALIDA_COMISSAO = 0, VALIDA_COMISSAO_COMPRA = 0, VALIDA_FECHAMENTO_FRETE_COMPRA = 0;
    int PORTARIA_CAT108_2013 = 0, EXIGE_ORDEM_COMPRA_ANIMAIS = 0, RELACIONAR_DOCUMENTOS = 0;
    int POSSUI_RECEPCAO_FISICA = 0, POSSUI_RECEPCAO_MATERIAL = 0, UTILIZA_QUANTIDADE_CAIXA = 0;
    int EXIGE_ORDEM_ABASTECIMENTO = 0, CONTRATO_DESPESA = 0, INFORMAR_QTDE_AUX_MOV_ESTOQUE = 0;
    int OBRIGATORIO_TITULO_PAGAR = 0, REALIZAR_APONTAMENTO_RET_REM = 0, NFE_PRODUTOR_RURAL = 0;
    int NOTA_TRANSFERENCIA_ICMS = 0;
    rtl::Variant CREDITO_ICMS_ATIVO_PERMANENTE, CREDITO_CIAP, EXIGE_OS_MNT_APLICACAO_DIRETA;
    rtl::Variant OBRIGATORIO_ORDEM_COMPRA;
    // The category's document model (outer join).
    rtl::Variant ID_MODELO_DOCUMENTO_EFD;
    QString CODIGO_MODELO, DESCRICAO_MODELO, SERIE_PADRAO, FORMATO_SERIE;
    // SERIE_PADRAO formatted with FORMATO_SERIE when the model has one.
    QString Serie_Padrao;
};

// The category row by its key (bound); nothing when there is none.
std::optional<TCategoriaNota> LeCategoriaNota(db::Database& Data_Base, const rtl::Variant& Sequencial);

// DESCRICAO of the category under the lookup's rule: active, and either open
// to every user or granted to the database user; nothing otherwise.
std::optional<QString> DescricaoCategoriaPermitida(db::Database& Data_Base, const rtl::Variant& Sequencial,
                                                   rtl::Variant* NotaComplemento = nullptr);
// The lookup's statement (no value in its text).
QString SQLCategoriasPermitidas();

// Which group of linked records the category asks for.
struct TVinculosCategoria {
    bool BoletimOcorrencia = false; // occurrence-report group
    bool OrdemCompra = false;       // purchase-order group
    bool OrdemAbastecimento = false;
    bool ContratoDespesa = false;
    bool RegraFinanceira = false;
    bool CartaFrete = true; // only the expense contract hides it here
    bool OrdemAnimais = false;
    int solicita_boletim_ocorrencia = 0;
    int exige_ordem_abastecimento = 0;
    std::optional<int> contrato_despesa; // untouched by the fuel-order rule
};
TVinculosCategoria RegraVinculos(const TCategoriaNota& Categoria, bool NovaDevolucaoFinanceira);

// The transport tab is needed by the category or the model.
bool TransporteVisivel(const TCategoriaNota& Categoria, const QString& Modelo, double NFeEstorno);

// The new return-finance rule applies: the start is set and the entry date
// (0 when empty) is on or after it.
bool NovaDevolucaoFinanceira(const rtl::Variant& Inicio, double DataEntrada);

// The series typed, as a number in the model's format, left-trimmed (by the
// database: LTRIM(TO_CHAR(TO_NUMBER(:SERIE), :FORMATO))).
QString FormataSerie(db::Database& Data_Base, const QString& Serie, const QString& Formato);

// Next number of an own return: one more than the largest outgoing number and
// return entry (ORIGEM 'D') of that company, species and series; 1 when none.
double ProximoNumeroDevolucao(db::Database& Data_Base, double Empresa, const QString& Especie,
                              const QString& Serie);

// The situation letter of the company's own NF-e linked to the invoice; "D"
// when there is none.
QString SituacaoNfePropria(db::Database& Data_Base, double SequencialNotaEntrada);
