#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;

namespace ui {
class DataCheckBox;
class DataGrid;
class DataLookupCombo;
} // namespace ui

// The kind of invoice a typed document number resolves to.
enum class TTipo_Nota { tn_Entrada, tn_Saida };

// The invoice's related documents (page tsDocumentosRelacionados): the list
// of other incoming and outgoing invoices, manifests, producer invoices and
// CT-e the invoice refers to (q_DocumentosRelacionados, cached updates and
// UPD_DocumentosRelacionados), the related-document type of the invoice, its
// manual apportionment over the documents, the tab's actions and states, and
// the checks that run when the detail screen stores a row.
class TNota_Entrada_Documentos : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Documentos(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Documentos() override;

    // The editor's steps: the show, the tab's activation and the close.
    void Mostra();
    void TabAtiva();
    void Fecha();

    // Actions.
    void b_addDocumentosRelacionadosClick(QObject* Sender);
    void B_modificaRefClick(QObject* Sender);
    void b_delDocumentosRelacionadosClick(QObject* Sender);
    void dbcomboTipoCloseUp(QObject* Sender);
    void checkRateioManualClick(QObject* Sender);

    // Dataset events of q_DocumentosRelacionados.
    void q_DocumentosRelacionadosAfterOpen(db::Dataset& DataSet);
    void q_DocumentosRelacionadosAfterInsert(db::Dataset& DataSet);
    void q_DocumentosRelacionadosBeforePost(db::Dataset& DataSet);

    // The part of the invoice's total not apportioned yet (never below 0).
    double retornaValorPendenteRel();
    // Refuses (silent abort after its message) an apportionment above the total.
    void validaValorRateioDocRel();
    // The one invoice the row's typed data names, or -1 after a message.
    double sequencial_nota(TTipo_Nota Tipo);
    // False after "Documento já relacionado!" when the invoice already relates Referencia.
    bool verificaNotaRelacionada(const rtl::Variant& Referencia);
    // After the detail screen's save: the manifest's placeholder row goes.
    void LimpaDocumentosAposGravar();

    // The invoice's related-document type and flags.
    QString TipoDocumentos() const;
    bool RateioManual() const;

    db::Query q_DocumentosRelacionados;
    db::UpdateSql UPD_DocumentosRelacionados;
    db::DataSource DS_DocumentosRelacionados;
    db::Query Q_TipoDocRelacionados;
    db::DataSource DS_TipoDocRelacionados;

    // Controls.
    QWidget* pnlDocumentosRelacionados = nullptr;
    QLabel* lblTipo = nullptr;
    ui::DataLookupCombo* dbcomboTipo = nullptr;
    ui::DataCheckBox* checkRateioManual = nullptr;
    QToolButton* b_addDocumentosRelacionados = nullptr;
    QToolButton* B_modificaRef = nullptr;
    QToolButton* b_delDocumentosRelacionados = nullptr;
    ui::DataGrid* grd_DocRelacionados = nullptr;
    QMenu* PopupMenu13 = nullptr;
    QAction* Adiciona13 = nullptr;
    QAction* Modifica13 = nullptr;
    QAction* Exclui13 = nullptr;

    TF_Nota_Entrada_Detalhe_Novo& Editor;

private:
    void PreparaConsultas();
    void CriaControles();
    void CriaGrade();
    void LigaEventos();
    void Reabre();
    void AtualizaEstadoAba();
    void ExibeColunaFrete();
    void ExibeColuna(const QString& Campo, bool Visivel);
    void GravaNotaEmEdicao();

    // Before-post steps.
    void Recusa(const QString& Mensagem, bool Erro = false);
    void VerificaNotaEntrada(bool Nova);
    void VerificaNotaSaida();
    void ExpandeRomaneio(const rtl::Variant& Romaneio);
    void VerificaFreteExclusivo();
    void VerificaRateio();
    void VerificaNotaProdutor();
    void VerificaChaveProdutor();

    db::Database& Banco() const;
    db::Field& Doc(const char* Nome) const;
    db::Field& Nota(const char* Nome) const;

    db::DataSource DS_Nota_Entrada;
    // The row a manifest expansion stored in its save, removed after it.
    rtl::Variant m_placeholderPendente;
    // The controls are the page's children and may be gone first.
    QPointer<ui::DataGrid> m_grade;
    QPointer<ui::DataLookupCombo> m_tipo;
    QPointer<ui::DataCheckBox> m_rateio;
};
