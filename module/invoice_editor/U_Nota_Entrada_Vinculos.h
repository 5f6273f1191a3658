#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QObject>
#include <QPointer>

class QAction;
class QGroupBox;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;

namespace db {
class Params;
}

namespace ui {
class DataEdit;
class DataGrid;
} // namespace ui

// Three groups of the editor's header that tie the invoice to other
// departments' records; the category decides which show:
// - "Ordem Compra Animais": the cattle purchase orders the invoice pays
//   (KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO), linked one by one at once;
// - "Ordem Abastecimento": the trips' fuel orders the fuel supplier's invoice
//   settles (their own SEQUENCIAL_NOTA_ENTRADA);
// - "Carta Frete": the freight letter the invoice's SEQUENCIAL_CARTA_FRETE
//   names, with its CT-e, read only.
class TNota_Entrada_Vinculos : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Vinculos(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Vinculos() override;

    void btnAdicionaOcClick();
    void btnExcluiOcClick();
    void btnAdicionaOrdemAbastecimentoClick();
    void btnExcluiOrdemAbastecimentoClick();
    // The show: the invoice's links and its freight letter (the group shows
    // only when the invoice names one).
    void Vincula();

    QGroupBox* groupOrdemCompraAnimais = nullptr;
    ui::DataGrid* grd_OrdCompAnimais = nullptr;
    QToolButton* btnAdicionaOc = nullptr;
    QToolButton* btnExcluiOc = nullptr;
    QAction* MenuItem21 = nullptr;
    QAction* MenuItem23 = nullptr;

    QGroupBox* gbOrdemAbastecimento = nullptr;
    ui::DataGrid* grd_OrdemAbastecimento = nullptr;
    QToolButton* btnAdicionaOrdemAbastecimento = nullptr;
    QToolButton* btnExcluiOrdemAbastecimento = nullptr;
    QAction* MenuItem13 = nullptr;
    QAction* MenuItem15 = nullptr;

    QGroupBox* gbCartaFrete = nullptr;

    db::Query qryOrdCompAnimais; // the invoice's cattle orders
    db::UpdateSql updOrdCompAnimais;
    db::DataSource DS_OrdCompAnimais;
    db::Query Q_OrdemAbastecimento; // the fuel orders the invoice settles
    db::DataSource DS_OrdemAbastecimento;
    db::Query Q_CartaFrete; // :sequencial_carta_frete
    db::DataSource DS_CartaFrete;

private:
    void CriaConsultas();
    void CriaControles();
    void CriaAnimais(QWidget* pai);
    void CriaAbastecimento(QWidget* pai);
    void CriaCartaFrete(QWidget* pai);
    void ReabreAnimais();
    void ReabreAbastecimento();
    void MostraCartaFrete();
    void GravaCabecalho();
    void AtualizaAbastecimento(const QString& sql, db::Params& p);
    db::Query& Nota() const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    QPointer<QWidget> m_painel; // the groups' panel lives on the editor's header
};
