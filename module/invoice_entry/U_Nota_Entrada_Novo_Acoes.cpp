// New, change and delete of the workspace through the single invoice editor.
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QToolButton>

#include <optional>
#include <utility>

namespace {

// The editor's controls are built by its sections; one not built yet is
// simply left alone.
void Habilita(const char* Nome, bool Habilitado, std::optional<ui::TColor> Cor = {})
{
    if (QWidget* w = F_Nota_Entrada_Detalhe_Novo->Controle<QWidget>(QString::fromUtf8(Nome))) {
        w->setEnabled(Habilitado);
        if (Cor)
            ui::setControlColor(w, *Cor);
    }
}

} // namespace

void TF_Nota_Entrada_Novo::CriaEditor()
{
    F_Nota_Entrada_Detalhe_Novo = new TF_Nota_Entrada_Detalhe_Novo(this);
    F_Nota_Entrada_Detalhe_Novo->SetDados(Dados);
    Dados.SetEditor(F_Nota_Entrada_Detalhe_Novo);
}

void TF_Nota_Entrada_Novo::LiberaEditor()
{
    Dados.SetEditor(nullptr);
    delete std::exchange(F_Nota_Entrada_Detalhe_Novo, nullptr);
}

void TF_Nota_Entrada_Novo::B_NovoClick(QObject*)
{
    if (Dados.EmpresaSelecionada() == 0) {
        ui::MessageBox(QStringLiteral("Empresa não foi selecionada."), QStringLiteral("Informação"),
                       ui::MB_ICONINFORMATION);
        VoltaEmpresaAtual();
        Combo_Empresa->setFocus();
        rtl::Abort();
    }
    Habilita("DBEdit5", true, ui::clWindow);
    Habilita("b_empresa", true);
    Habilita("DBDateEdit1", true);
    Habilita("dbDataEmissao", true);
    F_Nota_Entrada_Detalhe_Novo->NovoRegistro(Q_Nota_Entrada);
}

void TF_Nota_Entrada_Novo::B_AlteraClick(QObject* Sender)
{
    TF_EntryGrid2::B_AlteraClick(Sender);
    if (!Q_Nota_Entrada.Active() || Q_Nota_Entrada.IsEmpty())
        return;
    Habilita("DBEdit5", false, ui::clMenu);
    Habilita("b_empresa", false);
    Habilita("DBDateEdit1", false);
    if (F_Nota_Entrada_Detalhe_Novo->PageControl1 && F_Nota_Entrada_Detalhe_Novo->TabSheetItens)
        F_Nota_Entrada_Detalhe_Novo->PageControl1->setActivePage(F_Nota_Entrada_Detalhe_Novo->TabSheetItens);
    NotaGeradaPorXML = false;
    encontrouDivergencia = false;
    geraCustoMedio = false;
    F_Nota_Entrada_Detalhe_Novo->HabilitaFornecedorOuCliente(
        int(Q_Nota_Entrada.FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger()));
    F_Nota_Entrada_Detalhe_Novo->AlteraRegistro(Q_Nota_Entrada);
}

void TF_Nota_Entrada_Novo::B_ExcluiClick(QObject* Sender)
{
    TF_EntryGrid2::B_ExcluiClick(Sender);
    if (!Q_Nota_Entrada.Active() || Q_Nota_Entrada.IsEmpty())
        return;
    F_Nota_Entrada_Detalhe_Novo->ExcluiRegistro(Q_Nota_Entrada);
}

void TF_Nota_Entrada_Novo::view_NotasEntradaDblClick()
{
    B_Altera->click();
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterScroll(db::Dataset& D)
{
    if (!F_Nota_Entrada_Detalhe_Novo)
        return;
    if (QWidget* imagem = F_Nota_Entrada_Detalhe_Novo->Controle<QWidget>(u"imgChaveValidaSefaz"))
        imagem->setVisible(!D.IsEmpty() && D.FieldByName(QStringLiteral("IMPORTADA")).AsInteger() == 1);
}
