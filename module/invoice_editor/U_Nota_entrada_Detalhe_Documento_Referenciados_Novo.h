#pragma once

#include "module/framework/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"

#include <QString>

class QLabel;
class QLineEdit;
class QToolButton;
class TNota_Entrada_Documentos;

namespace ui {
class DataComboBox;
class DataDateEdit;
class DataEdit;
class DataLookupCombo;
class PageControl;
} // namespace ui

// "Detalhes Documentos Relacionados": the record editor of one row of the
// invoice's related documents, one page per kind of document, with the
// look-ups that find the document and copy its data into the row. Its save
// posts the row (the section's checks run in that post) in a transaction of
// its own.
class TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(TNota_Entrada_Documentos& Documentos);
    ~TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo() override;

    // Working fields.
    rtl::Variant nota_entrada_relacionada;
    rtl::Variant nota_saida_relacionada;
    rtl::Variant result;
    QString seq_anterior, seq_atual;
    QString cgc_anterior, cgc_atual;
    QString rom_anterior, rom_atual;
    double vPecuaristaOld = 0;
    QString sql_busca;
    // A manifest expansion stored the rows: the screen closes once the save ends.
    bool FechaAposGravar = false;

    // The page the user works on.
    QWidget* PaginaAtiva() const;

    // Handlers.
    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void Grava() override;
    void pc_NotasChange(QObject* Sender);
    void limparCampos();
    // The common look-up step; Parametros are bound to the look-up's statement.
    void b_pesquisaClick(QWidget* Alvo, const QString& SQL, QObject* Sender, int Coluna,
                         const db::Params& Parametros, int ColunaPadrao = 1, int OperadorPadrao = 1);

    // "Nota Entrada".
    void edt_fornecedor_cliente_neEnter(QObject* Sender);
    void edt_fornecedor_cliente_neExit(QObject* Sender);
    void b_fornecedor_cliente_neClick(QObject* Sender);
    void edt_numero_nota_neEnter(QObject* Sender);
    void edt_numero_nota_neExit(QObject* Sender);
    void b_numero_nota_neClick(QObject* Sender);
    // "Nota Saída".
    void edt_romaneio_nsEnter(QObject* Sender);
    void edt_romaneio_nsExit(QObject* Sender);
    void b_romaneio_nsClick(QObject* Sender);
    void edt_numero_nota_nsEnter(QObject* Sender);
    void edt_numero_nota_nsExit(QObject* Sender);
    void b_numero_nota_nsClick(QObject* Sender);
    // "Recebimento de Gado".
    void B_FORNClick(QObject* Sender);
    void edtfornExit(QObject* Sender);
    void BT_NFPClick(QObject* Sender);
    void EDTnfpExit(QObject* Sender);
    void b_recebimentoClick(QObject* Sender);
    void edtRecebimentoExit(QObject* Sender);
    // "Nota Fiscal Produtor".
    void DBLookupComboBox1CloseUp(QObject* Sender);
    void DBEdit2Enter(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void SpeedButton12Click(QObject* Sender);
    void DBEdit3Exit(QObject* Sender);
    // "CT-e".
    void edtNumeroCTeEnter(QObject* Sender);
    void edtNumeroCTeExit(QObject* Sender);
    void spbBuscaCTeClick(QObject* Sender);

    db::DataSource DS_DocumentosRelacionados;
    db::Query Q_modeloDocumentoFiscal;
    db::DataSource DS_modeloDocumentoFiscal;

    ui::PageControl* pc_Notas = nullptr;
    QWidget* ts_nota_entrada = nullptr;
    QWidget* ts_nota_saida = nullptr;
    QWidget* TabNFP = nullptr;
    QWidget* TabNP = nullptr;
    QWidget* TabCTe = nullptr;

    ui::DataEdit* edt_fornecedor_cliente_ne = nullptr; // CODIGO_FORNECEDOR
    QToolButton* b_fornecedor_cliente_ne = nullptr;
    ui::DataEdit* edt_cliente_fornecedor_ne = nullptr; // CLIENTE_FORNECEDOR
    ui::DataEdit* edt_numero_nota_ne = nullptr;        // NUMERO_DOCUMENTO
    QToolButton* b_numero_nota_ne = nullptr;
    ui::DataEdit* edt_especie_ne = nullptr;
    ui::DataEdit* edt_serie_ne = nullptr;
    ui::DataEdit* edt_data_entrada_ne = nullptr;
    ui::DataEdit* edt_chave_ne = nullptr;
    QLabel* lbl_valor_rateio = nullptr;
    ui::DataEdit* edt_valor_rateio = nullptr;

    ui::DataEdit* edt_romaneio_ns = nullptr; // SEQUENCIAL_ROMANEIO
    QToolButton* b_romaneio_ns = nullptr;
    ui::DataEdit* edt_numero_nota_ns = nullptr; // NUMERO_DOCUMENTO
    QToolButton* b_numero_nota_ns = nullptr;
    QLineEdit* edt_cliente_ns = nullptr;
    ui::DataEdit* edt_especie_ns = nullptr;
    ui::DataEdit* edt_serie_ns = nullptr;
    ui::DataEdit* edt_chave_ns = nullptr;

    ui::DataEdit* edtforn = nullptr; // CODIGO_FORNECEDOR
    QToolButton* B_FORN = nullptr;
    ui::DataEdit* edt_descricao_fornecedor = nullptr;
    ui::DataEdit* EDTnfp = nullptr; // ID_NOTA_FISCAL_PRODUTOR
    QToolButton* BT_NFP = nullptr;
    ui::DataEdit* edt_descricao_nota = nullptr;
    ui::DataEdit* edt_serie_nfp = nullptr;
    ui::DataEdit* edt_valor_nfp = nullptr;
    ui::DataEdit* edtRecebimento = nullptr; // ID_RECEBIMENTO_GADO
    QToolButton* b_recebimento = nullptr;
    ui::DataEdit* edt_valor_frete = nullptr;

    ui::DataLookupCombo* DBLookupComboBox1 = nullptr; // NP_MODELO_DOCUMENTO_FISCAL
    ui::DataComboBox* cbEspecieNP = nullptr;
    ui::DataEdit* edtChaveNP = nullptr;
    ui::DataEdit* edtNumeroNP = nullptr;
    ui::DataEdit* edtSerieNP = nullptr;
    ui::DataEdit* DBEdit2 = nullptr; // CODIGO_ENTIDADE
    QToolButton* SpeedButton3 = nullptr;
    ui::DataEdit* edt_pecuarista = nullptr;
    ui::DataEdit* DBEdit3 = nullptr; // NP_ID_PROPRIEDADE_RURAL
    QToolButton* SpeedButton12 = nullptr;
    ui::DataEdit* edt_propriedade = nullptr;
    ui::DataDateEdit* edtDataEmissaoNP = nullptr;

    ui::DataEdit* edtNumeroCTe = nullptr; // ID_CTE
    QToolButton* spbBuscaCTe = nullptr;
    ui::DataEdit* edt_especie_cte = nullptr;
    ui::DataEdit* edt_serie_cte = nullptr;
    ui::DataEdit* edt_data_cte = nullptr;
    ui::DataEdit* edt_chave_cte = nullptr;

private:
    void CriaPaginas();
    void CriaNotaEntrada();
    void CriaNotaSaida();
    void CriaRecebimento();
    void CriaProdutor();
    void CriaCTe();
    void LigaEventos();
    void MostraPaginasAlteracao();
    void MostraPaginasNovo();
    void MostraPaginaDoTipo();
    void FocaPrimeiroCampo();
    void AjustaChaveProdutor(bool Habilita);

    db::Query& Doc() const;
    db::Field& Campo(const char* Nome) const;
    db::Field& Nota(const char* Nome) const;
    db::Database& Banco() const;
    double EntidadeParceira() const;
    bool RomaneioInformado() const;

    TNota_Entrada_Documentos& Documentos;
};

extern TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo*
    F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
