/*
 * Declares the controller behind one tab of the invoice item form. It keeps a reference to that
 * form and plain pointers to the tab's widgets, so the form has to stay alive for as long as this
 * object is used. The handlers are ordinary public methods, which lets other code run them
 * directly as well as through an event. Widget classes are only forward declared here; a source
 * that calls into a widget must include its header.
 */
#pragma once

#include <QObject>

class QCheckBox;
class QGroupBox;
class QToolButton;
class QWidget;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataCheckBox;
class DataEdit;
} // namespace ui

// The item's tab "Previdência": the social-security contribution the buyer
// retains on a service (EFD-REINF), its tax and service types, the principal
// and additional retentions the database computes, less what processes keep
// from being retained.
class TItem_Previdencia : public QObject {
    Q_OBJECT
public:
    explicit TItem_Previdencia(TF_Nota_Entrada_Detalhe_Item_Novo& form);

    // The form's show: the tab opens or closes with the contribution box.
    void Mostra();

    void CalculaPrevidencia();
    void TotalizaPrevidencia();
    void HabilitaPrevidencia(bool on);
    // Static, so the text for a kind can be had without a tab object.
    static QString TipoProcessoPrevidencia(int kind);

    void chkPossuiContribuicaoClick();
    void chkLiberaRetencaoPrincipalClick();
    void chkLiberaRetencaoAdicionalClick();
    void btnTipoImpostoClick();
    void edtTipoImpostoExit();
    void btnTipoServicoClick();
    void edtTipoServicoExit();
    void tbPrevidenciaShow();
    void lblPrevProcessoPrincipalClick();
    void lblPrevProcessoAdicionalClick();

    // The widget pointers start null; code that may run before the controls exist must not follow
    // them.
    QWidget* tbPrevidencia = nullptr;
    QWidget* pnlPrevClient = nullptr;
    QGroupBox* tbPrincipal = nullptr;
    QGroupBox* tbAdicional = nullptr;
    QWidget* pnlTotalPrev = nullptr;
    ui::DataEdit* edtTipoImposto = nullptr;
    ui::DataEdit* edtDescricaoTipoImposto = nullptr;
    QToolButton* btnTipoImposto = nullptr;
    ui::DataEdit* edtTipoServico = nullptr;
    ui::DataEdit* edtDescricaoTipoServico = nullptr;
    QToolButton* btnTipoServico = nullptr;
    ui::DataEdit* edtPrevBaseCalculo = nullptr;
    ui::DataEdit* edtPrincipalAliq = nullptr;
    ui::DataEdit* edtPrincipalRetApurada = nullptr;
    ui::DataEdit* edtPrincipalSub = nullptr;
    ui::DataEdit* edtPrincipalRetido = nullptr;
    ui::DataEdit* edtPrincipalTotal = nullptr;
    QToolButton* lblPrevProcessoPrincipal = nullptr; // "Detalhes"
    ui::DataCheckBox* chkLiberaRetencaoPrincipal = nullptr;
    ui::DataEdit* edt15Anos = nullptr;
    ui::DataEdit* edt20anos = nullptr;
    ui::DataEdit* edt25Anos = nullptr;
    ui::DataEdit* edtAliq15Anos = nullptr;
    ui::DataEdit* edtAliq20Anos = nullptr;
    ui::DataEdit* edtAliq25Anos = nullptr;
    ui::DataEdit* edtAdicionalApurada = nullptr;
    ui::DataEdit* edtValorProcessoAdicional = nullptr;
    ui::DataEdit* edtAdicionalTotal = nullptr;
    QToolButton* lblPrevProcessoAdicional = nullptr; // "Detalhes"
    ui::DataCheckBox* chkLiberaRetencaoAdicional = nullptr;
    ui::DataEdit* edtTotalGeralPrevidencia = nullptr;

private:
    void CriaControles();
    void LigaEventos();
    // Takes the box together with its edit, so the same code can serve more than one pair.
    void Liberacao(ui::DataCheckBox* box, ui::DataEdit* edit);
    void AliquotasEditaveis(bool editaveis);
    QString SQLTipoImposto() const;

    // Being a reference, it is bound once in the constructor and cannot be pointed at another form
    // later.
    TF_Nota_Entrada_Detalhe_Item_Novo& Form;
};
