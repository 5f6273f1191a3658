// The item's purchase quantity and unit, leaving the form, the order of the
// code panels and the consignment note of an incoming return.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Quantidade.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace item_entrada;

namespace {

// Storage shipments in situation 'I' to the client record of the invoice's
// supplier that carried the material.
const char16_t SQLRemessas[] =
    u"  FROM KORDA_MAT.NOTA_SAIDA NS\n"
    u"  JOIN KORDA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = "
    u"NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
    u"  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
    u"  JOIN KORDA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = C.ID_ENTIDADE\n"
    u" WHERE NS.SITUACAO = 'I' AND CP.REMESSA_ARMAZENAGEM = 1\n"
    u"   AND F.CODIGO_FORNECEDOR = :FORNECEDOR\n"
    u"   AND EXISTS (SELECT 1 FROM KORDA_VEN.ITEM_SAIDA_PRODUTO I\n"
    u"                 JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    u"                WHERE I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
    u"                  AND P.CODIGO_MATERIAL = :MATERIAL)";

} // namespace

// The order matters: CriaNotaRemessa adds its panel to the code grid, and OrdenaPaineisCodigo then
// moves that panel to its place. As a child of the form, this object is deleted with it.
TItem_Quantidade::TItem_Quantidade(TF_Nota_Entrada_Detalhe_Item_Novo& form)
    : QObject(&form)
    , Form(form)
{
    setObjectName(u"Quantidade"_s);
    CriaUnidadeCompra();
    CriaNotaRemessa();
    OrdenaPaineisCodigo();
    ui::events(Form.DBEdit13).OnExit = [this](QObject*) { DBEdit13Exit(); };
}

// The combo has two sources: it lists the units of Q_Unidade by DESCRICAO and writes the chosen
// CODIGO_UNIDADE_MEDIDA into the item. A new unit changes the conversion factor, so it leads to
// the same recalculation as leaving the quantity.
void TItem_Quantidade::CriaUnidadeCompra()
{
    DS_Unidade.SetDataSet(&Form.Q_Unidade);
    QWidget* estoque = Form.GroupBox2;
    DBLookupComboBox1 = ui::create<ui::DataLookupCombo>(estoque, u"DBLookupComboBox1"_s);
    DBLookupComboBox1->setDataSource(&Form.DS_Item_Entrada);
    DBLookupComboBox1->setDataField(u"CODIGO_UNIDADE_MEDIDA"_s);
    DBLookupComboBox1->setListSource(&DS_Unidade);
    DBLookupComboBox1->setKeyField(u"CODIGO_UNIDADE_MEDIDA"_s);
    DBLookupComboBox1->setListField(u"DESCRICAO"_s);
    item_entrada::Rotulado(estoque, DBLookupComboBox1, u"Unidade Compra"_s);
    // The combo writes the chosen unit first; the quantity follows it.
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this] { ui::guard([this] { DBEdit13Exit(); }); });
    ui::events(DBLookupComboBox1).OnExit = [this](QObject*) { DBEdit13Exit(); };
    DBLookupComboBox1->installEventFilter(this);
}

// Runs the recalculation when a key is released in the combo, then passes the event on, so the
// combo still handles it as usual.
bool TItem_Quantidade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBLookupComboBox1 && event->type() == QEvent::KeyRelease)
        ui::guard([this] { DBLookupComboBox1KeyUp(); });
    return QObject::eventFilter(watched, event);
}

void TItem_Quantidade::CriaNotaRemessa()
{
    pnlNotaSaida = ui::create<QWidget>(Form.pnlCodigo, u"pnlNotaSaida"_s);
    auto* linha = new QHBoxLayout(pnlNotaSaida);
    linha->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(u"Nota Remessa"_s, pnlNotaSaida);
    rotulo->setObjectName(u"lblNotaRemessa"_s);
    edtNotaRemessa = ui::create<ui::DataEdit>(pnlNotaSaida, u"edtNotaRemessa"_s);
    edtNotaRemessa->setDataSource(&Form.DS_Item_Entrada);
    edtNotaRemessa->setDataField(u"NOTA_REMESSA"_s);
    btnNotaRemessa = ui::create<QToolButton>(pnlNotaSaida, u"btnNotaRemessa"_s);
    btnNotaRemessa->setText(u"..."_s);
    linha->addWidget(rotulo);
    linha->addWidget(edtNotaRemessa, 1);
    linha->addWidget(btnNotaRemessa);
    // The cast is unchecked: pnlCodigo must have a QGridLayout. The panel first goes on a new row
    // below the existing ones, three columns wide.
    auto* grade = static_cast<QGridLayout*>(Form.pnlCodigo->layout());
    grade->addWidget(pnlNotaSaida, grade->rowCount(), 0, 1, 3);
    ui::attachLookupButton(edtNotaRemessa, btnNotaRemessa);
    ui::events(edtNotaRemessa).OnExit = [this](QObject*) { edtNotaRemessaExit(); };
    connect(btnNotaRemessa, &QToolButton::clicked, this,
            [this] { ui::guard([this] { btnNotaRemessaClick(); }); });
}

// The code panels go in this order: the material, the consignment note, the
// manufacturer's code and the direct application; the other lines follow as
// they were. A hidden line takes no room, so each follows the last one shown.
void TItem_Quantidade::OrdenaPaineisCodigo()
{
    auto* grade = static_cast<QGridLayout*>(Form.pnlCodigo->layout());
    struct Peca {
        QWidget* w;
        int linha, coluna, linhas, colunas;
    };
    // Every position is noted before anything moves, because the rows are renumbered from these
    // values. Layout items that hold no widget are left out and stay where they are.
    std::vector<Peca> pecas;
    for (int i = 0; i < grade->count(); ++i) {
        Peca p{grade->itemAt(i)->widget(), 0, 0, 0, 0};
        grade->getItemPosition(i, &p.linha, &p.coluna, &p.linhas, &p.colunas);
        if (p.w)
            pecas.push_back(p);
    }
    // Gives -1 for a widget that does not sit directly in this grid; such an anchor is skipped
    // below.
    const auto linhaDe = [&](const QWidget* w) {
        for (const Peca& p : pecas)
            if (p.w == w)
                return p.linha;
        return -1;
    };
    std::vector<int> ordem;
    // The anchors stand in the wanted order. Two anchors on the same row yield that row once, so
    // widgets sharing a line stay together.
    for (const QWidget* ancora :
         {static_cast<QWidget*>(Form.DBEdit1), pnlNotaSaida, static_cast<QWidget*>(Form.Edit1),
          static_cast<QWidget*>(Form.cbTipoAplicacao)})
        if (const int l = linhaDe(ancora); l >= 0 && std::find(ordem.begin(), ordem.end(), l) == ordem.end())
            ordem.push_back(l);
    std::vector<int> resto;
    for (const Peca& p : pecas)
        if (std::find(ordem.begin(), ordem.end(), p.linha) == ordem.end() &&
            std::find(resto.begin(), resto.end(), p.linha) == resto.end())
            resto.push_back(p.linha);
    std::sort(resto.begin(), resto.end());
    ordem.insert(ordem.end(), resto.begin(), resto.end());
    // Maps each old row to its new one. With the material on row 0, the manufacturer's code on 1,
    // the application on 2, another line on 3 and the note on 4, ordem is 0, 4, 1, 2, 3; row 4
    // becomes 1, and rows 1, 2 and 3 become 2, 3 and 4.
    std::map<int, int> nova;
    for (std::size_t i = 0; i < ordem.size(); ++i)
        nova[ordem[i]] = int(i);
    // All widgets leave the layout before the first goes back, so no moved line lands on one still
    // waiting to move. Removal does not delete them or change their parent.
    for (const Peca& p : pecas)
        grade->removeWidget(p.w);
    for (const Peca& p : pecas)
        grade->addWidget(p.w, nova[p.linha], p.coluna, p.linhas, p.colunas);
}

void TItem_Quantidade::Mostra()
{
    PosicionaPaineisCodigo();
}

void TItem_Quantidade::PosicionaPaineisCodigo()
{
    ui::setShown(pnlNotaSaida, Form.Editor.vRealizaApontamentoRetornoNotaRemessa == 1);
}

// The recalculation after the purchase quantity or unit may have changed: stock quantity first,
// then the totals, the releases and the situation. It does nothing while the quantity is disabled
// or read only, even when called from the unit combo.
void TItem_Quantidade::DBEdit13Exit()
{
    if (!Form.DBEdit13->isEnabled() || ui::isReadOnly(Form.DBEdit13))
        return;
    // The database gives the factor from purchase unit to stock unit for this material. With a
    // factor of 12, a purchase of 3 makes QUANTIDADE_UND 36. When the flag is off, the stock
    // quantity stays as it is.
    if (Form.vCalculaQtdeEstoque) {
        const double fator =
            ValorSQL(DataModule_Library->Database1,
                     u"SELECT KORDA_MAT.F_FATOR_CONVERSAO_COMPRA(:MATERIAL, :UNIDADE) FATOR FROM DUAL"_s,
                     {{u"MATERIAL"_s, Item(Form, "CODIGO_MATERIAL").Value()},
                      {u"UNIDADE"_s, Item(Form, "CODIGO_UNIDADE_MEDIDA").Value()}})
                .toFloat();
        Item(Form, "QUANTIDADE_UND").SetAsFloat(Valor(Form, "QUANTIDADE_CONVERSAO") * fator);
    }
    // These run after QUANTIDADE_UND has its new value, so they do not work on the former
    // quantity.
    Form.Valor_Total_Item();
    Form.Valor_Unitario();
    Form.Valor_Total();
    Form.Mudou(u"QUANTIDADE_UND"_s);
    // Of the two answers only this one is kept: it decides whether the releases are cancelled and
    // is passed on to RecalculoValores.
    const bool mudou = Form.Mudou(u"QUANTIDADE_CONVERSAO"_s);
    if (mudou)
        Form.CancelaLiberacoes({Form.chkLiberadaBaseICMS, Form.chkLiberadoICMS, Form.chkLiberadoIPI,
                                Form.chkLiberadoCOFINS, Form.chkLiberadoPIS, Form.chkLiberadoISS});
    Form.VerificaSituacao(Form.RecalculoValores(mudou));
    // The tab shows only for a quantity of exactly 1 in a category whose operation is A; with 2 it
    // is hidden again.
    Form.PageControl1->setTabVisible(
        u"TS_Agregado"_s,
        Valor(Form, "QUANTIDADE_CONVERSAO") == 1 &&
            Form.Q_Categoria.FieldByName(u"OPERACAO_CONTROLE_PATRIMONIAL"_s).AsString() == u"A");
    // Done last, once the steps that depend on the change have run. The reference makes the write
    // reach the form's own pair, so the new quantity becomes the one the next change is measured
    // against.
    auto& par = Form.Par(u"QUANTIDADE_CONVERSAO"_s);
    par.Old = par.New;
}

// Lets the figures follow while the user moves through the units by keyboard, without waiting for
// the combo to lose focus.
void TItem_Quantidade::DBLookupComboBox1KeyUp()
{
    DBEdit13Exit();
}

void TItem_Quantidade::btnNotaRemessaClick()
{
    if (!btnNotaRemessa->isEnabled())
        return;
    if (edtNotaRemessa->isVisible() && edtNotaRemessa->isEnabled())
        edtNotaRemessa->setFocus();
    // Uses the shared search form when there is one, else a temporary one that lives until this
    // method ends.
    std::unique_ptr<TF_PesquisaGlobal2> proprio;
    TF_PesquisaGlobal2* pesquisa = F_PesquisaGlobal2;
    if (!pesquisa) {
        proprio = std::make_unique<TF_PesquisaGlobal2>();
        pesquisa = proprio.get();
    }
    // Values for the :FORNECEDOR and :MATERIAL parameters of SQLRemessas, so only shipments to
    // this supplier that carried this material are offered.
    pesquisa->Valores = {{u"FORNECEDOR"_s, Form.Cabecalho("CODIGO_FORNECEDOR").Value()},
                         {u"MATERIAL"_s, Item(Form, "CODIGO_MATERIAL").Value()}};
    // DISTINCT folds the repeats that arise when the joins match one note more than once. The list
    // is ordered by its second column, the date.
    const rtl::Variant nota =
        pesquisa->Open(u"SELECT DISTINCT NS.NOTA_SAIDA \"Nota Saída\", NS.DATA_SAIDA \"Data Saída\"\n"_s +
                           QString::fromUtf16(SQLRemessas) + u"\n ORDER BY 2"_s,
                       1, 1, 1, pgWordSearch);
    if (nota.isNull())
        return;
    // The item must be in edit state before its field is written; a search that was cancelled has
    // already returned, so it does not open the row for editing.
    if (!Editando(Form))
        Form.MainTable->Edit();
    Item(Form, "NOTA_REMESSA").SetValue(nota);
    // Setting the field from code does not leave the edit, so the exit handler is called here to
    // find the note's key as it would for a typed number.
    edtNotaRemessaExit();
}

// Turns the note number the user sees into the key SEQUENCIAL_NOTA_SAIDA. An empty number clears
// the key, but only if one is set, so passing through an empty field leaves the row unchanged.
void TItem_Quantidade::edtNotaRemessaExit()
{
    db::Field& chave = Item(Form, "SEQUENCIAL_NOTA_SAIDA");
    const QString texto = Item(Form, "NOTA_REMESSA").AsString().trimmed();
    if (texto.isEmpty()) {
        if (!chave.IsNull())
            chave.Clear();
        return;
    }
    // Text that is not a number, such as 12a, skips the query and ends in the same message as a
    // number that is not found.
    bool numero = false;
    const double nota = texto.toDouble(&numero);
    // The search applies the same supplier and material conditions as the list. MIN always returns
    // one row: the lowest key when several notes share the number, null when none matches.
    const rtl::Variant sequencial =
        numero ? ValorSQL(DataModule_Library->Database1,
                          u"SELECT MIN(NS.SEQUENCIAL_NOTA_SAIDA)\n"_s + QString::fromUtf16(SQLRemessas) +
                              u"\n   AND NS.NOTA_SAIDA = :NOTA"_s,
                          {{u"FORNECEDOR"_s, Form.Cabecalho("CODIGO_FORNECEDOR").Value()},
                           {u"MATERIAL"_s, Item(Form, "CODIGO_MATERIAL").Value()},
                           {u"NOTA"_s, rtl::Variant(nota)}})
               : rtl::Variant();
    if (sequencial.isNull()) {
        ui::MessageDlg(u"Atenção! Nota Remessa não localizada. Por favor verifique."_s, ui::mtInformation,
                       ui::mbOK);
        // The key is cleared so that it does not keep pointing to the note entered before. Abort
        // then stops whatever was to follow, while the typed number stays in its field.
        chave.Clear();
        rtl::Abort();
    }
    chave.SetValue(sequencial);
}

// With saving enabled, the base class handles leaving. Otherwise the pending changes are dropped
// and the form closes directly, bypassing the base class.
void TF_Nota_Entrada_Detalhe_Item_Novo::B_SairClick(QObject* Sender)
{
    if (B_Grava->isEnabled()) {
        TF_DetailGrid2::B_SairClick(Sender);
        return;
    }
    // Nothing of this item can be stored: what was typed goes without a question.
    Editor.Q_Item_Entrada.CancelUpdates();
    // CancelUpdates is followed by Cancel only when a row is still being edited or inserted; in
    // browse state there is nothing to undo.
    if (MainTable->State() != db::DataSetState::Browse)
        MainTable->Cancel();
    close();
}
