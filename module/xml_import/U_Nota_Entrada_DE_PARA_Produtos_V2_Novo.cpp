#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/xml_import/U_Dados_XML_Novo.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_EspacoNotasEntrada.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ScreenFit.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo* F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = nullptr;

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(QWidget* AOwner)
    : TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(AOwner)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V2_Novo"));
    setWindowTitle(QStringLiteral("Importação de XML CTe 2.00 e NFe 3.10"));
    lbAgrupar = ui::create<QLabel>(Panel_Client, QStringLiteral("lbAgrupar"));
    lbAgrupar->setText(QStringLiteral("*Agrupar Qtde: Não somar a quantidade ao fazer a importação"));
    if (auto* caixa = qobject_cast<QVBoxLayout*>(ui::contentLayout(Panel_Client)))
        caixa->insertWidget(2, lbAgrupar);
    if (ui::GridColumn* c = cxGrid1->ColumnByFieldName(QStringLiteral("AplicacaoDireta")))
        c->Caption = QStringLiteral("Ap.D");
    F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = this;
}

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::~TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo()
{
    if (F_Nota_Entrada_DE_PARA_Produtos_V2_Novo == this)
        F_Nota_Entrada_DE_PARA_Produtos_V2_Novo = nullptr;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::ExecutaWS(const QString& sEspecie)
{
    Motor.ExecutaWS(sEspecie == u"NFE" ? LayoutNFe310() : LayoutCTe200());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::edt_CategoriaEntradaExit(QObject* Sender)
{
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaExit(Sender);
    // A rule lookup that failed asked for the form to close, as "&Sair" does.
    if (Motor.FechamentoSolicitado && isVisible())
        B_SairClick(B_Sair);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::AtualizaTela()
{
    // The order controls are an NF-e's; this form has no other category group.
    Motor.tela.gbOrdemCompra = !Motor.EhCTe();
    Motor.tela.ColunaQtdeXCPC = Motor.tela.ColunaReducaoIcms = Motor.tela.ColunaNotaRemessa = false;
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaTela();
    for (int i = 0; i < cxGrid1->ColumnCount(); ++i) {
        const QString campo = cxGrid1->Columns(i).FieldName;
        if (campo == u"FORMATO_ICMS_ST_RETIDO" || campo.endsWith(u"_ICMS_ST_RETIDO"))
            cxGrid1->Columns(i).Visible = false;
    }
    cxGrid1->applyColumns();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::LigaEntrega()
{
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaEntrega();
    // The import dialog's folder mode keeps a copy of each file imported.
    Motor.Entrega.MoveArquivo = [] {
        if (F_Dados_XML_Novo)
            F_Dados_XML_Novo->moverXML();
    };
    // The hand-over puts the workspace's list on the new invoice right after.
    Motor.Entrega.AtualizaCustoMedio = AtualizacaoCustoMedioNoEditor(Motor.CodigoEmpresa, false);
}

namespace {

// What the list shows, to show it again: its parameters and current invoice.
struct ListaGuardada {
    db::Query* lista = nullptr;
    bool aberta = false;
    std::vector<std::pair<QString, rtl::Variant>> parametros;
    rtl::Variant nota;

    void Devolve()
    {
        if (!lista)
            return;
        lista->Close();
        for (const auto& [nome, valor] : parametros)
            lista->ParamByName(nome).SetValue(valor);
        if (!aberta)
            return;
        lista->Open();
        if (!nota.isNull())
            lista->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), {nota});
    }
};

ListaGuardada Guarda(db::Query& lista)
{
    ListaGuardada g;
    g.lista = &lista;
    g.aberta = lista.Active();
    for (int i = 0; i < lista.Params.Count(); ++i)
        g.parametros.emplace_back(lista.Params[i].Name(), lista.Params[i].Value());
    if (g.aberta && !lista.IsEmpty())
        g.nota = lista.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    return g;
}

} // namespace

std::function<void(double)> AtualizacaoCustoMedioNoEditor(double Empresa, bool devolveLista)
{
    db::Query* notas = EspacoNotasEntrada().notas ? EspacoNotasEntrada().notas() : nullptr;
    if (!notas || !F_Nota_Entrada_Detalhe_Novo || !F_Nota_Entrada_Detalhe_Novo->Impostos)
        return {};
    TF_Nota_Entrada_Detalhe_Novo* editor = F_Nota_Entrada_Detalhe_Novo;
    return [notas, editor, Empresa, devolveLista](double nota) {
        db::Query& lista = *notas;
        // The items' values are worked out against their own invoice.
        ListaGuardada antes = devolveLista ? Guarda(lista) : ListaGuardada{};
        PoeListaNaNota(lista, Empresa, nota);
        editor->MainTable = &lista;
        // Only the unit values are refreshed: the editor's item checks, with
        // their dialogs, are the user's once the editor shows the items (as
        // the item form's own saves, the post goes without them).
        db::Dataset::Event& verificacao = editor->Q_Item_Entrada.BeforePost;
        struct Repoe {
            db::Dataset::Event& evento;
            db::Dataset::Event guardado;
            ListaGuardada& lista;
            ~Repoe()
            {
                evento = std::move(guardado);
                lista.Devolve();
            }
        } repoe{verificacao, std::exchange(verificacao, {}), antes};
        // One unit, the save's when it runs inside it: the items are stored
        // with their values, and the header (which their values do not
        // change) is not stored again through the editor's checks.
        db::WorkUnit unidade(BancoGravacao(), QStringLiteral("CUSTO_MEDIO_XML"));
        editor->Impostos->RecalculaValorUnitarioItens(nota);
        unidade.commit();
    };
}
