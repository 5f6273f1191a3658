// The item's import declaration, exporter and intermediary (tab "Importação").
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Importacao.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace item_entrada;

namespace {

// Runs the search window over `sql` and hands back whatever its Open returns. Both button handlers
// test that result with VarIsNull before they write it to the item. The shared F_PesquisaGlobal2
// is used when it exists, otherwise a window is made just for this call.
rtl::Variant pesquisa(const QString& sql, int busca)
{
    // Owns just the window made here and deletes it on return. The shared one is reached through
    // the plain pointer `p` and must never be put in this owner.
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* p = F_PesquisaGlobal2;
    if (!p) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        p = proprio.get();
    }
    return p->Open(sql, 1, busca, 1, pgWordSearch);
}

// Reads one row of `sql` for the typed value; empty when there is none.
std::unique_ptr<db::Query> linha(const QString& sql, const rtl::Variant& valor)
{
    // The caller gets the query still open and owns it, so the fields must be read before the
    // returned pointer goes out of scope. The SQL has to name its one parameter :VALOR.
    auto q = std::make_unique<db::Query>(&DataModule_Library->Database1);
    q->SQL.SetText(sql);
    q->ParamByName(u"VALOR"_s).SetValue(valor);
    q->Open();
    return q;
}

} // namespace

// The form is both the QObject parent and the kept reference, so Qt deletes this object together
// with the form. The form's PageControl1 must already hold the page TS_Importacao, because the
// controls are built right here.
TItem_Importacao::TItem_Importacao(TF_Nota_Entrada_Detalhe_Item_Novo& form)
    : QObject(&form)
    , Form(form)
{
    setObjectName(u"Importacao"_s);
    CriaControles();
}

// Builds the two inner pages first, then the edits and groups on them, and connects the events
// last, when the controls the handlers touch already exist.
void TItem_Importacao::CriaControles()
{
    QWidget* aba = Form.PageControl1->findChild<QWidget*>(u"TS_Importacao"_s);
    pcImportacao = ui::create<ui::PageControl>(aba, u"pcImportacao"_s);
    // The cast is unchecked, so the page must have been given a QGridLayout before this runs.
    static_cast<QGridLayout*>(aba->layout())->addWidget(pcImportacao, 0, 0, 1, 3);
    tsDeclaracao = Pagina(pcImportacao, "tsDeclaracao", "Declaração");
    tsValores = Pagina(pcImportacao, "tsValores", "Valores");
    // From here `aba` means the declaration page. Both groups below are placed on it, while the
    // tax edits name tsValores directly.
    aba = tsDeclaracao;
    QWidget* di = Grupo(aba, "gbDeclaracaoImportacao", u"Declaração de Importação"_s);
    // The declaration's kinds as the fiscal books code them.
    cxDBRadioGroup2 = ui::create<ui::DataRadioGroup>(di, u"cxDBRadioGroup2"_s);
    cxDBRadioGroup2->setTitle(u"Tipo DI"_s);
    cxDBRadioGroup2->setItems({u"Declaração de Importação"_s, u"Declaração Simplificada de Importação"_s,
                               u"Declaração de Remessa Expressa"_s});
    // Values pair with the captions by position: the second caption, "Declaração Simplificada de
    // Importação", stores "1" in TIPO_DI. A caption added or moved needs the same change here.
    cxDBRadioGroup2->setValues({u"0"_s, u"1"_s, u"2"_s});
    cxDBRadioGroup2->setDataSource(&Form.DS_Item_Entrada);
    cxDBRadioGroup2->setDataField(u"TIPO_DI"_s);
    auto* gradeDi = static_cast<QGridLayout*>(di->layout());
    // rowCount() gives the row after those in the grid, so the radio group goes below what is
    // there and spans three columns.
    gradeDi->addWidget(cxDBRadioGroup2, gradeDi->rowCount(), 0, 1, 3);
    DBEdtNumeroDI = Campo(Form, di, "DBEdtNumeroDI", "NUMERO_DI", "Número DI");
    DBEdtDataRegistroDI = Campo(Form, di, "DBEdtDataRegistroDI", "DATA_REGISTRO_DI", "Data Registro DI");
    DBEdtNumeroAcDraw = Campo(Form, di, "DBEdtNumeroAcDraw", "NUMERO_ACDRAW", "Ato Concessório Drawback");
    DBEdit66 = Campo(Form, di, "DBEdit66", "UF_DESEMBARACO", "UF Desembaraço");
    // The returned pointer is not kept. The read-only loop below finds this edit again by its
    // object name, so the two spellings must stay the same.
    Campo(Form, di, "DBTxtUfDesembaraco", "NOME_UF_DESEMBARACO", "");
    DBEdtLocalDesembaraco =
        Campo(Form, di, "DBEdtLocalDesembaraco", "LOCAL_DESEMBARACO", "Local Desembaraço");
    DBEdtDataDesembaraco = Campo(Form, di, "DBEdtDataDesembaraco", "DATA_DESEMBARACO", "Data Desembaraço");
    DBEdtExportador = Campo(Form, di, "DBEdtExportador", "CODIGO_FORNECEDOR_EXPORTADOR", "Exportador");
    B_exportador = BotaoPesquisa(di, DBEdtExportador, "B_exportador");
    DBTxtEsportador = Campo(Form, di, "DBTxtEsportador", "RAZAO_FORNECEDOR_EXPORTADOR", "");
    // These two show names that the exit handlers look up from the codes, so the user may not type
    // in them.
    for (ui::DataEdit* e : {DBTxtEsportador, di->findChild<ui::DataEdit*>(u"DBTxtUfDesembaraco"_s)})
        ui::setReadOnly(e, true);

    QWidget* inter = Grupo(aba, "gbIntermediador", u"Intermediador"_s);
    auto* grade = static_cast<QGridLayout*>(inter->layout());
    rgViaTransporteIntermediador = ui::create<ui::DataRadioGroup>(inter, u"rgViaTransporteIntermediador"_s);
    rgViaTransporteIntermediador->setTitle(u"Via Transporte"_s);
    rgViaTransporteIntermediador->setItems(
        {u"Marítima"_s, u"Fluvial"_s, u"Lacustre"_s, u"Aérea"_s, u"Postar"_s, u"Ferroviária"_s,
         u"Rodoviária"_s, u"Conduto / Rede Transmissão"_s, u"Meios Próprios"_s, u"Entrada / Saída Ficta"_s,
         u"Courier"_s, u"Em mãos"_s, u"Por reboque"_s});
    QStringList vias;
    // Thirteen captions get the values "1" to "13", so the stored value is the index plus one:
    // "Marítima" has index 0 and stores "1", "Aérea" has index 3 and stores "4".
    // rgViaTransporteIntermediadorClick tests the index, not the stored value.
    for (int i = 1; i <= 13; ++i)
        vias << QString::number(i);
    rgViaTransporteIntermediador->setValues(vias);
    rgViaTransporteIntermediador->setColumns(3);
    rgViaTransporteIntermediador->setDataSource(&Form.DS_Item_Entrada);
    rgViaTransporteIntermediador->setDataField(u"TPVIA_TRANSPORTE_INTERMEDIARIO"_s);
    grade->addWidget(rgViaTransporteIntermediador, 0, 0, 1, 3);
    DBEValorAdicionalRenovacao =
        Campo(Form, inter, "DBEValorAdicionalRenovacao", "IMPORT_VALOR_ADICIONAL_RENOV",
              "Valor Adicional Renovação M. Mercante");
    rgTipoIntermediador = ui::create<ui::DataRadioGroup>(inter, u"rgTipoIntermediador"_s);
    rgTipoIntermediador->setTitle(u"Tipo Intermediador"_s);
    rgTipoIntermediador->setItems({u"Importação por conta própria"_s, u"Importação por conta e ordem"_s,
                                   u"Importação por encomenda"_s});
    // Here too the stored value is the index plus one. Indexes 1 and 2, which
    // rgTipoIntermediadorClick takes as imports through a third party, store "2" and "3".
    rgTipoIntermediador->setValues({u"1"_s, u"2"_s, u"3"_s});
    rgTipoIntermediador->setDataSource(&Form.DS_Item_Entrada);
    rgTipoIntermediador->setDataField(u"IMPORT_TIPO_INTERMEDIADOR"_s);
    grade->addWidget(rgTipoIntermediador, grade->rowCount(), 0, 1, 3);
    DBIntermediador = Campo(Form, inter, "DBIntermediador", "IMPORT_ID_ENTIDADE_INTER", "Intermediador");
    b_Intermediador = BotaoPesquisa(inter, DBIntermediador, "b_Intermediador");
    DBTxtIntermediador = Campo(Form, inter, "DBTxtIntermediador", "NOME_INTERMEDIADOR", "");
    ui::setReadOnly(DBTxtIntermediador, true);
    DBEdtBaseImportacao = Campo(Form, tsValores, "DBEdtBaseImportacao", "BASE_CALCULO_IMPORTACAO",
                                "Base Cálculo Imposto Importação");
    DBEdtDespesasAduaneiras =
        Campo(Form, tsValores, "DBEdtDespesasAduaneiras", "DESPESAS_ADUANEIRAS", "Despesas Aduaneiras");
    DBEdtImpostoImportacao = Campo(Form, tsValores, "DBEdtImpostoImportacao", "VALOR_IMPOSTO_IMPORTACAO",
                                   "Valor Imposto Importação");
    DBEdtIOF = Campo(Form, tsValores, "DBEdtIOF", "IOF", "IOF");
    // The design hides the renewal value until the route asks for it.
    ui::setShown(DBEValorAdicionalRenovacao, false);
    // The label is found by "lbl" plus the edit's object name. Renaming the edit would break this
    // lookup and the one in rgViaTransporteIntermediadorClick.
    ui::setShown(inter->findChild<QWidget*>(u"lblDBEValorAdicionalRenovacao"_s), false);

    ui::events(DBEdit66).OnExit = [this](QObject*) { DBEdit66Exit(); };
    // F3 presses the state search button. It is looked up at each key press, so it may be created
    // later than this tab; if it is absent or disabled, the key does nothing here.
    ui::events(DBEdit66).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        auto* botao = Form.findChild<QAbstractButton*>(u"B_UF_Desembaracao"_s);
        if (key == Qt::Key_F3 && botao && botao->isEnabled())
            botao->click();
    };
    ui::events(DBEdtExportador).OnExit = [this](QObject*) { DBEdtExportadorExit(); };
    ui::events(DBIntermediador).OnExit = [this](QObject*) { DBIntermediadorExit(); };
    // Passing `this` as context makes Qt drop the connection when this object is destroyed.
    connect(B_exportador, &QToolButton::clicked, this,
            [this] { ui::guard([this] { B_exportadorClick(); }); });
    connect(b_Intermediador, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_IntermediadorClick(); }); });
    ui::events(rgTipoIntermediador).OnClick = [this](QObject*) { rgTipoIntermediadorClick(); };
    ui::events(rgViaTransporteIntermediador).OnClick = [this](QObject*) {
        rgViaTransporteIntermediadorClick();
    };
}

void TItem_Importacao::MostraCampo(QWidget* edit, bool valores)
{
    Form.PageControl1->setActivePage(u"TS_Importacao"_s);
    pcImportacao->setActivePage(valores ? tsValores : tsDeclaracao);
    // Asked after both page switches, so the edit is judged on the page the user now sees. An edit
    // that cannot take the focus still leaves its page in front.
    if (PodeFocar(edit))
        edit->setFocus();
}

// Brings the optional controls in line with the item on display by running both click handlers.
// While the item is being edited this can also write: values that do not fit the chosen type or
// route are emptied.
void TItem_Importacao::Mostra()
{
    rgTipoIntermediadorClick();
    rgViaTransporteIntermediadorClick();
}

// Fills the state's name from its code. It reads the field, not the edit's text, and a code of
// blanks alone counts as empty and clears the name. The code 'EX' is excluded from the search by
// the extra condition.
void TItem_Importacao::DBEdit66Exit()
{
    if (!Editando(Form))
        return;
    db::Field& nome = Item(Form, "NOME_UF_DESEMBARACO");
    const QString uf = Item(Form, "UF_DESEMBARACO").AsString().trimmed();
    if (uf.isEmpty()) {
        nome.Clear();
        return;
    }
    nome.SetValue(
        BuscaValorCampo(u"KORDA_MAT.ESTADO"_s, u"NOME"_s, u"UF"_s, u"UF <> 'EX'"_s, rtl::Variant(uf)));
}

void TItem_Importacao::B_exportadorClick()
{
    if (PodeFocar(DBEdtExportador))
        DBEdtExportador->setFocus();
    const rtl::Variant codigo =
        pesquisa(u"SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\", CGC \"CGC\",\n"
                 u"       FANTASIA \"Fantasia\"\n"
                 u"  FROM KORDA_MAT.Fornecedor WHERE SITUACAO = 'A' ORDER BY razao_social"_s,
                 1);
    // Editing is tested after the search, so the list can be browsed on an item that is not being
    // edited without changing it.
    if (rtl::VarIsNull(codigo) || !Editando(Form))
        return;
    Item(Form, "CODIGO_FORNECEDOR_EXPORTADOR").SetValue(codigo);
    // Setting the field does not leave the edit, so the exit is run by hand to fill the name and
    // the entity id for the chosen code.
    DBEdtExportadorExit();
}

// Takes the exporter's name and entity id from one row, so the two stay together. The typed code
// itself is not touched, even when no active supplier has it.
void TItem_Importacao::DBEdtExportadorExit()
{
    if (!Editando(Form))
        return;
    const auto f = linha(u"SELECT RAZAO_SOCIAL, ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR\n"
                         u" WHERE CODIGO_FORNECEDOR = :VALOR AND SITUACAO = 'A'"_s,
                         Item(Form, "CODIGO_FORNECEDOR_EXPORTADOR").Value());
    // An unknown or inactive exporter leaves the declaration without one, silently.
    Item(Form, "RAZAO_FORNECEDOR_EXPORTADOR").SetValue(f->FieldByName(u"RAZAO_SOCIAL"_s).Value());
    Item(Form, "ID_ENTIDADE_EXPORTADOR").SetValue(f->FieldByName(u"ID_ENTIDADE"_s).Value());
}

void TItem_Importacao::rgTipoIntermediadorClick()
{
    const int i = rgTipoIntermediador->ItemIndex();
    // Just these two indexes need an intermediary. The first type, and a group with no choice,
    // hide the controls and empty their fields.
    const bool terceiro = i == 1 || i == 2;
    QWidget* pai = DBIntermediador->parentWidget();
    for (QWidget* w :
         {static_cast<QWidget*>(DBIntermediador), static_cast<QWidget*>(b_Intermediador),
          static_cast<QWidget*>(DBTxtIntermediador), pai->findChild<QWidget*>(u"lblDBIntermediador"_s)})
        ui::setShown(w, terceiro);
    // Fields already null are left alone, so showing an own-account item in edit mode does not
    // write to it needlessly.
    if (!terceiro && Editando(Form)) {
        if (!Item(Form, "NOME_INTERMEDIADOR").IsNull())
            Item(Form, "NOME_INTERMEDIADOR").Clear();
        if (!Item(Form, "IMPORT_ID_ENTIDADE_INTER").IsNull())
            Item(Form, "IMPORT_ID_ENTIDADE_INTER").Clear();
    }
}

// The renewal value belongs to the sea route alone. With 150 entered under "Marítima", a switch to
// "Aérea" hides the edit and its label and sets the value to 0, not null. A value that is already
// 0 is not written again.
void TItem_Importacao::rgViaTransporteIntermediadorClick()
{
    const bool maritima = rgViaTransporteIntermediador->ItemIndex() == 0;
    ui::setShown(DBEValorAdicionalRenovacao, maritima);
    ui::setShown(
        DBEValorAdicionalRenovacao->parentWidget()->findChild<QWidget*>(u"lblDBEValorAdicionalRenovacao"_s),
        maritima);
    if (!maritima && Editando(Form) && Valor(Form, "IMPORT_VALOR_ADICIONAL_RENOV") != 0)
        Item(Form, "IMPORT_VALOR_ADICIONAL_RENOV").SetAsFloat(0);
}

// Same course as B_exportadorClick: search, stop on no choice or when not editing, store the id,
// then run the exit to fetch the name.
void TItem_Importacao::b_IntermediadorClick()
{
    const rtl::Variant id =
        pesquisa(u"SELECT id_entidade \"Código\", nome \"Nome\" FROM KORDA_VEN.entidade ORDER BY nome"_s, 2);
    if (rtl::VarIsNull(id) || !Editando(Form))
        return;
    Item(Form, "IMPORT_ID_ENTIDADE_INTER").SetValue(id);
    DBIntermediadorExit();
}

// Looks up the entity and writes back both name and id. Unlike the exporter's exit, an id that is
// not found is emptied together with the name. An empty id ends the same way, since in Oracle a
// comparison with NULL matches no row.
void TItem_Importacao::DBIntermediadorExit()
{
    if (!Editando(Form))
        return;
    const auto e = linha(u"SELECT ID_ENTIDADE, NOME FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = :VALOR"_s,
                         Item(Form, "IMPORT_ID_ENTIDADE_INTER").Value());
    Item(Form, "NOME_INTERMEDIADOR").SetValue(e->FieldByName(u"NOME"_s).Value());
    Item(Form, "IMPORT_ID_ENTIDADE_INTER").SetValue(e->FieldByName(u"ID_ENTIDADE"_s).Value());
}
