#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QObject>
#include <QPointer>

class QLabel;
class QMenu;
class QToolButton;
class TF_Titulo_Pagar_Detalhe;
class TF_Titulo_Pagar_Detalhe_Modalidade;

namespace ui {
class DataEdit;
class DataGrid;
} // namespace ui

// The payment-modality rows of the title in the title editor: the
// "Modalidade Pagamento" tab (the title's "Valor Carteira", the rows' grid
// and its add, change and delete buttons), the rows' query with its defaults
// and checks on post, and the modality form that edits one row.
class TTitulo_Pagar_Modalidade : public QObject {
    Q_OBJECT
public:
    // Builds the tab into Pagina (the editor's page for it).
    TTitulo_Pagar_Modalidade(TF_Titulo_Pagar_Detalhe& Editor, QWidget* Pagina);
    ~TTitulo_Pagar_Modalidade() override;

    TF_Titulo_Pagar_Detalhe& Editor() const { return m_editor; }
    TF_Titulo_Pagar_Detalhe_Modalidade* Formulario() const { return F_Titulo_Pagar_Detalhe_Modalidade; }

    db::Query Q_Titulo_Modalidade;
    db::UpdateSql Upd_Titulo_Modalidade;
    db::DataSource DS_Titulo_Modalidade;
    db::Query Q_Total_Modalidade;

    QWidget* TabModalidade = nullptr;
    ui::DataEdit* DBEditValorCarteira = nullptr;
    ui::DataGrid* DBGrid3 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // "Ad&iciona"
    QToolButton* SpeedButton2 = nullptr; // "&Modifica"
    QToolButton* SpeedButton3 = nullptr; // "Excl&ui"
    QMenu* PopupMenu = nullptr;

    // True while the title is stored after the recomputation of its
    // "Valor Carteira" for a title without rows; the title list's rules may
    // read it.
    bool v_atualiza_modalidade = false;

    // Closes and opens both queries for the editor's title.
    void Abre();

    void SpeedButton1Click(QObject* Sender);
    void SpeedButton2Click(QObject* Sender);
    void SpeedButton3Click(QObject* Sender);
    void DBGrid3DblClick(QObject* Sender);

    void Q_Titulo_ModalidadeAfterOpen(db::Dataset& DataSet);
    void Q_Titulo_ModalidadeAfterInsert(db::Dataset& DataSet);
    void Q_Titulo_ModalidadeBeforePost(db::Dataset& DataSet);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CriaConsultas();
    void CriaControles(QWidget* Pagina);
    db::Query& Titulo() const;
    bool TituloEditando() const;
    void GravaTitulo();
    void RestauraBaixas();
    void AbreTotal();
    void AtualizaCarteira(double Valor, bool ComFlag);

    // The steps of the checks on post.
    void ChecaBanco(db::Dataset& D);
    void ChecaPix(db::Dataset& D, bool Bradesco);
    void ValidaDocumentoFavorecido(db::Dataset& D);
    void ChecaSoma(db::Dataset& D);
    void ChecaValorBoleto(db::Dataset& D);
    void ChecaContaBradesco(db::Dataset& D);
    void ChecaBancoModalidade(db::Dataset& D);
    void ChecaBoleto(db::Dataset& D, int Banco);

    TF_Titulo_Pagar_Detalhe& m_editor;
    QString m_sqlBaixa; // the editor's full payment list
    TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
    // Whichever of the editor's children goes first.
    QPointer<QObject> m_formulario;
    QPointer<QObject> m_tab;
};

// Check digits of a payee's tax number (punctuation allowed).
bool CNPJValido(const QString& Documento);
bool CPFValido(const QString& Documento);
