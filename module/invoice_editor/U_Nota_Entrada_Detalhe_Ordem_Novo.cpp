#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Ordem_Novo.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra.h"
#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* rotulo(QWidget* pai, const char* nome, Qt::Alignment alinhamento = Qt::AlignLeft)
{
    auto* e = ui::create<QLineEdit>(pai, QString::fromUtf8(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(alinhamento | Qt::AlignVCenter);
    QFont fonte = e->font();
    fonte.setBold(true);
    e->setFont(fonte);
    ui::setFontColor(e, ui::clNavy);
    return e;
}

} // namespace

TF_Nota_Entrada_Detalhe_Ordem_Novo::TF_Nota_Entrada_Detalhe_Ordem_Novo(TF_Nota_Entrada_Detalhe_Novo& editor,
                                                                       TNota_Entrada_Ordem_Compra& secao)
    : Editor(editor)
    , Secao(secao)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Ordem_Novo"_s);
    setWindowTitle(u"Detalhes Ordem Compra"_s);
    resize(560, 200);
    CriaControles();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::CriaControles()
{
    auto* grade = new QGridLayout(Panel_Client);
    const auto legenda = [&](const char* texto, int linha) {
        grade->addWidget(new QLabel(QString::fromUtf8(texto), Panel_Client), linha, 0);
    };
    legenda("Ordem Compra", 0);
    DBEdit1 = ui::create<ui::DataEdit>(Panel_Client, u"DBEdit1"_s);
    DBEdit1->setDataSource(&Secao.DS_Ordem_Compra_Entregue);
    DBEdit1->setDataField(u"NUMERO_ORDEM"_s);
    b_pesquisa = ui::create<QToolButton>(Panel_Client, u"b_pesquisa"_s);
    b_pesquisa->setText(u"..."_s);
    b_pesquisa->setToolTip(u"Pesquisa (F3)"_s);
    grade->addWidget(DBEdit1, 0, 1);
    grade->addWidget(b_pesquisa, 0, 2);
    legenda("Data", 1);
    Edit1 = rotulo(Panel_Client, "Edit1");
    grade->addWidget(Edit1, 1, 1);
    legenda("Processo Compra", 2);
    Edit2 = rotulo(Panel_Client, "Edit2");
    grade->addWidget(Edit2, 2, 1);
    legenda("Valor", 3);
    Edit4 = rotulo(Panel_Client, "Edit4", Qt::AlignRight);
    grade->addWidget(Edit4, 3, 1);
    grade->setRowStretch(4, 1);
    grade->setColumnStretch(1, 1);

    PopupMenu3 = new QMenu(DBEdit1);
    PopupMenu3->setObjectName(u"PopupMenu3"_s);
    Enter1 = new QAction(u"Enter"_s, DBEdit1);
    Enter1->setObjectName(u"Enter1"_s);
    Enter1->setShortcut(QKeySequence(Qt::Key_Return));
    Enter1->setShortcutContext(Qt::WidgetShortcut);
    Enter1->setVisible(false);
    PopupMenu3->addAction(Enter1);
    DBEdit1->addAction(Enter1);

    LigaClique(b_pesquisa, [this](QObject* s) { b_pesquisaClick(s); });
    LigaClique(Enter1, [this](QObject* s) { Enter1Click(s); });
    ui::ControlEvents& eventos = ui::events(DBEdit1);
    eventos.OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    eventos.OnKeyDown = [this](QObject* s, int& Key, Qt::KeyboardModifiers Shift) {
        DBEdit1KeyDown(s, Key, Shift);
    };
}

db::Field& TF_Nota_Entrada_Detalhe_Ordem_Novo::Link(const char* nome) const
{
    return MainTable->FieldByName(QString::fromUtf8(nome));
}

db::Field& TF_Nota_Entrada_Detalhe_Ordem_Novo::Nota(const char* nome) const
{
    return Editor.MainTable->FieldByName(QString::fromUtf8(nome));
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::LimpaRotulos()
{
    for (QLineEdit* e : {Edit1, Edit2, Edit4})
        e->clear();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::FormShow(QObject* Sender)
{
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    LimpaRotulos();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::DBEdit1KeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key != Qt::Key_F3)
        return;
    Key = 0;
    b_pesquisa->click();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::b_pesquisaClick(QObject*)
{
    nota_entrada::Foca(DBEdit1);
    nota_entrada::Pesquisa<TF_PesquisaGlobal> p(F_PesquisaGlobal);
    p->Query.Close();
    p->Query.SQL.Clear();
    p->Query.SQL.Add(SQLPesquisaOrdemCompra());
    p->Query.ParamByName(u"fornecedor"_s).SetAsString(Secao.CNPJFornecedorNota());
    p->Query.ParamByName(u"data_emissao"_s).SetValue(Nota("DATA_EMISSAO").Value());
    p->Query.ParamByName(u"codigo_empresa"_s).SetValue(Nota("CODIGO_EMPRESA").Value());
    p->ResultField = 2;
    p->WordSearch = false;
    p->resize(750, p->height());
    const rtl::Variant escolhido = p->Open();
    if (escolhido.isNull())
        return;
    if (!Editando(*MainTable))
        MainTable->Edit();
    Link("NUMERO_ORDEM").SetValue(escolhido);
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::Enter1Click(QObject*)
{
    DBEdit1Exit(DBEdit1);
}

// The order must be open, of the invoice's company and supplier family and
// delivered by no other invoice still open: what the lookup offers.
void TF_Nota_Entrada_Detalhe_Ordem_Novo::DBEdit1Exit(QObject*)
{
    if (!MainTable || !MainTable->Active())
        return;
    const QString texto = DBEdit1->text();
    if (!texto.isEmpty()) {
        if (!Editando(*MainTable))
            MainTable->Edit();
        Link("NUMERO_ORDEM").SetAsString(texto);
    }
    db::Query q(MainTable->GetDatabase());
    q.SQL.SetText(SQLVerificaNumeroOrdem());
    q.ParamByName(u"numero_ordem"_s).SetValue(Link("NUMERO_ORDEM").Value());
    q.ParamByName(u"fornecedor"_s).SetAsString(Secao.CNPJFornecedorNota());
    q.ParamByName(u"data_emissao"_s).SetValue(Nota("DATA_EMISSAO").Value());
    q.ParamByName(u"codigo_empresa"_s).SetValue(Nota("CODIGO_EMPRESA").Value());
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(u"Ordem de Compra não cadastrada ou já baixada!"_s, ui::mtWarning, ui::mbOK);
        if (!Editando(*MainTable))
            MainTable->Edit();
        Link("NUMERO_ORDEM").Clear();
        return;
    }
    Edit1->setText(q.Fields(0).AsString());
    Edit2->setText(q.Fields(3).AsString());
    Edit4->setText(q.Fields(4).AsString().trimmed());
    if (!Editando(*MainTable))
        MainTable->Edit();
    Link("ANO_ORDEM_COMPRA").SetValue(q.FieldByName(u"ANO_ORDEM_COMPRA"_s).Value());
    Link("NUMERO_ORDEM_COMPRA").SetValue(q.FieldByName(u"NUMERO_ORDEM_COMPRA"_s).Value());
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_GravaClick(QObject*)
{
    // A number typed with the focus still in the field counts; the save
    // checks it before storing.
    DBEdit1->UpdateRecord();
    LimpaRotulos();
    if (Link("NUMERO_ORDEM").IsNull()) {
        ui::MessageDlg(u"Ordem de Compra inválida!"_s, ui::mtInformation, ui::mbOK);
        return;
    }
    GeraItemEntrada();
    close();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::ExecutaGeracao(const rtl::Variant& Sequencial,
                                                        const rtl::Variant& Ano, const rtl::Variant& Ordem,
                                                        bool transacao)
{
    db::Database& banco = *MainTable->GetDatabase();
    const bool iniciou = transacao && !banco.InTransaction();
    if (iniciou)
        banco.StartTransaction();
    db::Query bloco(&banco);
    bloco.SQL.SetText(u"BEGIN\n"
                      u"  korda_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota, :ano, :ordem);\n"
                      u"  COMMIT; \n"
                      u"END;"_s);
    bloco.ParamByName(u"sequencial_nota"_s).SetAsFloat(Sequencial.toFloat());
    bloco.ParamByName(u"ano"_s).SetAsFloat(Ano.toFloat());
    bloco.ParamByName(u"ordem"_s).SetAsFloat(Ordem.toFloat());
    try {
        bloco.ExecSQL();
    } catch (...) {
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
    // The block committed its work; a transaction left open here would make
    // the next save refuse to start.
    if (iniciou && banco.InTransaction())
        banco.Commit();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::ReabreItensNota()
{
    db::Query& itens = Editor.Q_Item_Entrada;
    itens.Close();
    if (!itens.GetDatabase())
        itens.SetDatabase(MainTable->GetDatabase());
    itens.ParamByName(u"sequencial_nota_entrada"_s).SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    itens.Open();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::GeraItemEntrada()
{
    if (Editor.GERAR_ITEM_ENTRADA != 1 || !Editor.PageControl1->isTabVisible(u"TabSheetItens"_s))
        return;
    db::Query& links = *MainTable;
    if (Editando(links)) {
        // A link the editor's check refused (it has shown why) generates nothing.
        try {
            Grava();
        } catch (const rtl::AbortException&) {
            return;
        }
        links.Edit();
    }
    ExecutaGeracao(Link("SEQUENCIAL_NOTA_ENTRADA").Value(), Link("ANO_ORDEM_COMPRA").Value(),
                   Link("NUMERO_ORDEM_COMPRA").Value(), true);
    ReabreItensNota();
    atualizaDados();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::B_NovoClick(QObject* Sender)
{
    LimpaRotulos();
    const rtl::Variant sequencial = Link("SEQUENCIAL_NOTA_ENTRADA").Value();
    const rtl::Variant ano = Link("ANO_ORDEM_COMPRA").Value();
    const rtl::Variant ordem = Link("NUMERO_ORDEM_COMPRA").Value();
    TF_DetailGrid2::B_NovoClick(Sender);
    db::Query& links = *MainTable;
    if (Editando(links) && Link("NUMERO_ORDEM").IsNull())
        ExecutaGeracao(sequencial, ano, ordem, false);
    links.Close();
    links.Open();
    atualizaDados();
    links.Insert();
}

void TF_Nota_Entrada_Detalhe_Ordem_Novo::atualizaDados()
{
    double desconto = 0, ipi = 0, acrescimo = 0, produtos = 0, servico = 0;
    db::Query& links = *MainTable;
    db::Query q(links.GetDatabase());
    q.SQL.SetText(SQLTotaisOrdemCompra());
    for (links.First(); !links.Eof(); links.Next()) {
        q.Close();
        q.ParamByName(u"ordem"_s).SetValue(Link("NUMERO_ORDEM_COMPRA").Value());
        q.ParamByName(u"ano"_s).SetValue(Link("ANO_ORDEM_COMPRA").Value());
        q.Open();
        if (q.IsEmpty())
            continue;
        desconto += q.FieldByName(u"DESCONTO"_s).AsFloat();
        ipi += q.FieldByName(u"VALOR_IPI"_s).AsFloat();
        acrescimo += q.FieldByName(u"ACRESCIMO"_s).AsFloat();
        produtos += q.FieldByName(u"VALOR_TOTAL"_s).AsFloat();
        servico += q.FieldByName(u"VALOR_SERVICO"_s).AsFloat();
    }

    db::Query& nota = *Editor.MainTable;
    if (!Editando(nota))
        nota.Edit();
    Nota("TOTAL_PRODUTOS").SetAsFloat(produtos);
    Nota("VALOR_SERVICO").SetAsFloat(servico);
    Nota("VALOR_IPI").SetAsFloat(ipi);
    if ((desconto > 0 && produtos > 0) || servico > 0) {
        Nota("DESCONTOS").SetAsFloat(desconto);
        if (Editor.Totais)
            Editor.Totais->DBEdit8Exit();
    }
    if ((acrescimo > 0 && produtos > 0) || servico > 0) {
        Nota("DESPESAS_ACESSORIAS").SetAsFloat(acrescimo);
        if (Editor.Totais)
            Editor.Totais->DBEdit9Exit();
    }
}
