#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "platform/rtl/Variant.h"

class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;
class TNota_Entrada_Ordem_Compra;

namespace db {
class Field;
}

namespace ui {
class DataEdit;
}

// "Detalhes Ordem Compra": the editor's link list as MainTable, one link
// per showing. The user types, or picks among the open orders of the
// invoice's supplier family, the order's document number; the number check
// shows the order's date, purchase process and value. Saving, when the
// installation builds entry items from orders, stores the link, has the
// database create the invoice's items from the order and sets the header's
// totals from every linked order.
class TF_Nota_Entrada_Detalhe_Ordem_Novo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Nota_Entrada_Detalhe_Ordem_Novo(TF_Nota_Entrada_Detalhe_Novo& Editor,
                                       TNota_Entrada_Ordem_Compra& Secao);

    void FormShow(QObject* Sender) override;
    void b_pesquisaClick(QObject* Sender);
    void DBEdit1KeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void DBEdit1Exit(QObject* Sender);
    void Enter1Click(QObject* Sender);
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void GeraItemEntrada();
    void atualizaDados();

    ui::DataEdit* DBEdit1 = nullptr; // NUMERO_ORDEM
    QToolButton* b_pesquisa = nullptr;
    QLineEdit* Edit1 = nullptr; // date
    QLineEdit* Edit2 = nullptr; // purchase process
    QLineEdit* Edit4 = nullptr; // value
    QMenu* PopupMenu3 = nullptr;
    QAction* Enter1 = nullptr;

private:
    void CriaControles();
    void LimpaRotulos();
    // Runs the item generation block for one link; `transacao` starts a
    // transaction around it when none is active and ends it there.
    void ExecutaGeracao(const rtl::Variant& Sequencial, const rtl::Variant& Ano, const rtl::Variant& Ordem,
                        bool transacao);
    void ReabreItensNota();
    db::Field& Link(const char* nome) const;
    db::Field& Nota(const char* nome) const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    TNota_Entrada_Ordem_Compra& Secao;
};
