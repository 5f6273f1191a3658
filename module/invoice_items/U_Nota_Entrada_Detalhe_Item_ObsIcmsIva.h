#pragma once

#include <QObject>
#include <QString>

class QGroupBox;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataCheckBox;
class DataEdit;
} // namespace ui

// The ICMS observation the tax books print (group "Imprime na OBS. dos
// Livros" of the tab "ICMS"), the tab "IVA" of the installations that tax
// by IVA, the focus a tax tab gives its first field and the digit-only
// ICMS tax situation.
class TItem_ObsIcmsIva : public QObject {
    Q_OBJECT
public:
    explicit TItem_ObsIcmsIva(TF_Nota_Entrada_Detalhe_Item_Novo& form);

    void HabilitaObservacaoICMS(bool habilita);
    void dbCheckImprimeObsLivrosClick();
    void b_cst_obsicmsClick();
    void DBEditCSTOBSExit();
    void B_RubroClick();
    void DBEditRubroEnter();
    void DBEditRubroExit();
    void DBEditAliquotaIVAExit();
    void DBEditBaseIVAExit();
    void DBEditImpostoIVAExit();
    void PageControl4Change();

    QGroupBox* GPObsIcms = nullptr;
    ui::DataCheckBox* dbCheckImprimeObsLivros = nullptr;
    ui::DataEdit* DBEditCSTOBS = nullptr;
    QToolButton* b_cst_obsicms = nullptr;
    ui::DataEdit* DBText20ObsCst = nullptr;
    ui::DataEdit* DBEditObsAliq = nullptr;
    ui::DataEdit* DBEditObsAliqRed = nullptr;
    ui::DataEdit* DBEditObsBase = nullptr;
    ui::DataEdit* DBEditObsValor = nullptr;

    ui::DataEdit* DBEditRubro = nullptr;
    QToolButton* B_Rubro = nullptr;
    ui::DataEdit* DBTextRubro = nullptr;
    ui::DataEdit* DBEditAliquotaIVA = nullptr;
    ui::DataEdit* DBEditBaseIVA = nullptr;
    ui::DataEdit* DBEditImpostoIVA = nullptr;

private:
    void CriaObservacao();
    void CriaIva();
    void LigaEventos();
    // The tax situation lookup; the chosen code, or an empty text.
    QString PesquisaSituacao(ui::DataEdit* edit);
    QString TipoTributacao(const QString& situacao) const;
    TF_Nota_Entrada_Detalhe_Item_Novo& Form;
};
