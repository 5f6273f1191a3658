/*
 * Lets the user name a goods invoice by supplier and number and turns that into the key a freight
 * link stores. The edits are bound to the section's own query, so typed values sit in the joined
 * columns of the link being entered. Leaving the supplier field looks up its name and opens the
 * way to the invoice search. On save or new, ObtemSequencialNota finds the key from supplier,
 * number and the freight invoice's company before the base class takes over. The section's
 * BeforePost then has the last word.
 */
#include "module/invoice_editor/U_Nota_Entrada_Frete_Novo.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Frete.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos_Apoio.h"
#include "platform/db/Database.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

// Set by the section that builds the form; cleared by that section or by the form's own
// destructor, whichever runs first.
TF_Nota_Entrada_Frete_Novo* F_Nota_Entrada_Frete_Novo = nullptr;

TF_Nota_Entrada_Frete_Novo::TF_Nota_Entrada_Frete_Novo(QWidget* AOwner, TNota_Entrada_Frete& Secao)
    : TF_DetailGrid2(AOwner)
    , m_secao(Secao)
{
    setObjectName(u"F_Nota_Entrada_Frete_Novo"_s);
    setWindowTitle(u"Rateio de Frete"_s);
    auto* grade = new QGridLayout(Panel_Client);
    // Builds an edit bound to one column of the section's link query. The lambda captures by
    // reference and is used only inside this constructor.
    const auto campo = [&](const char* nome, const char* dado, int linha, int coluna, int colunas) {
        auto* e = ui::create<ui::DataEdit>(Panel_Client, QString::fromUtf8(nome));
        e->setDataSource(&Secao.DS_Frete_Nota);
        e->setDataField(QString::fromUtf8(dado));
        grade->addWidget(e, linha, coluna, 1, colunas);
        return e;
    };
    const auto botao = [&](const char* nome, int linha) {
        auto* b = ui::create<QToolButton>(Panel_Client, QString::fromUtf8(nome));
        b->setText(u"..."_s);
        grade->addWidget(b, linha, 2);
        return b;
    };
    grade->addWidget(new QLabel(u"Fornecedor"_s, Panel_Client), 0, 0);
    DBEdit1 = campo("DBEdit1", "CODIGO_FORNECEDOR", 0, 1, 1);
    b_fornecedor = botao("b_fornecedor", 0);
    DBText1 = campo("DBText1", "RAZAO_SOCIAL", 0, 3, 1);
    // The name is filled in by DBEdit1Exit from the supplier code, so it is shut to typing and
    // skipped by Tab.
    DBText1->setReadOnly(true);
    DBText1->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(new QLabel(u"Nota Entrada"_s, Panel_Client), 1, 0);
    DBEdit2 = campo("DBEdit2", "NOTA_ENTRADA", 1, 1, 1);
    b_Nota = botao("b_Nota", 1);
    grade->setColumnStretch(3, 1);

    LigaClique(b_fornecedor, [this](QObject* s) { b_fornecedorClick(s); });
    LigaClique(b_Nota, [this](QObject* s) { b_NotaClick(s); });
    ui::events(DBEdit1).OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    ui::events(DBEdit1).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        // F3 takes the same path as the search button. Setting the key to 0 marks it as used, so
        // it isn't handled again.
        if (key == Qt::Key_F3) {
            key = 0;
            b_fornecedor->click();
        }
    };
    FirstTabField = DBEdit1;
}

TF_Nota_Entrada_Frete_Novo::~TF_Nota_Entrada_Frete_Novo()
{
    if (F_Nota_Entrada_Frete_Novo == this)
        F_Nota_Entrada_Frete_Novo = nullptr;
}

db::Query& TF_Nota_Entrada_Frete_Novo::Links() const
{
    return m_secao.Q_Frete_Nota;
}

// The freight invoice's company limits both the invoice search and the key lookup, so a goods
// invoice of another company isn't offered or matched.
double TF_Nota_Entrada_Frete_Novo::Empresa() const
{
    return m_secao.Nota().FieldByName(u"CODIGO_EMPRESA"_s).AsFloat();
}

void TF_Nota_Entrada_Frete_Novo::FormShow(QObject* Sender)
{
    FirstTabField = DBEdit1;
    // The invoice search filters by supplier, so it starts off at each show and is opened by
    // DBEdit1Exit.
    b_Nota->setEnabled(false);
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Nota_Entrada_Frete_Novo::DBEdit1Exit(QObject*)
{
    db::Query& q = Links();
    const db::Field& fornecedor = q.FieldByName(u"CODIGO_FORNECEDOR"_s);
    // The name is written only while the record is being edited, since leaving the field alone
    // must not start a change. An unknown code gives a blank name, but the invoice search below
    // still opens because it depends only on the code not being blank.
    if (vinculos::Editando(q)) {
        const rtl::Variant nome = BuscaValorCampo(u"KORDA_MAT.FORNECEDOR"_s, u"RAZAO_SOCIAL"_s,
                                                  u"CODIGO_FORNECEDOR"_s, QString(), fornecedor.Value());
        q.FieldByName(u"RAZAO_SOCIAL"_s).SetAsString(nome.isNull() ? QString() : nome.toString());
    }
    b_Nota->setEnabled(!fornecedor.AsString().trimmed().isEmpty());
}

void TF_Nota_Entrada_Frete_Novo::b_fornecedorClick(QObject*)
{
    DBEdit1->setFocus();
    vinculos::Pesquisa<TF_PesquisaGlobal2> pesquisa(F_PesquisaGlobal2);
    // The 2 after the SQL matches the position of CODIGO_FORNECEDOR, the value stored below; the
    // other searches here follow the same pattern.
    const rtl::Variant codigo =
        pesquisa->Open(u"SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_FORNECEDOR \"Código\", CGC \"CGC\",\n"
                       u"       NOME_FANTASIA \"Fantasia\"\n"
                       u"  FROM KORDA_MAT.FORNECEDOR"_s,
                       2, 1, 1, pgWordSearch);
    if (codigo.isNull())
        return;
    db::Query& q = Links();
    if (!vinculos::Editando(q))
        q.Edit();
    q.FieldByName(u"CODIGO_FORNECEDOR"_s).SetValue(codigo);
    // Setting the field from code doesn't leave the edit, so the exit handler is called by hand to
    // fill the name and enable the invoice search.
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Frete_Novo::b_NotaClick(QObject*)
{
    DBEdit2->setFocus();
    db::Query& q = Links();
    vinculos::Pesquisa<TF_PesquisaGlobal5> pesquisa(F_PesquisaGlobal5);
    const rtl::Variant numero = pesquisa->Open(
        u"SELECT NOTA_ENTRADA \"Nota Entrada\", SERIE \"Série\", ESPECIE \"Espécie\",\n"
        u"       DATA_ENTRADA \"Data Entrada\"\n"
        u"  FROM KORDA_MAT.NOTA_ENTRADA\n"
        u" WHERE CODIGO_FORNECEDOR = "_s +
            vinculos::Chave(q.FieldByName(u"CODIGO_FORNECEDOR"_s).Value()) + u" AND CODIGO_EMPRESA = "_s +
            vinculos::Chave(Empresa()) + u"\n ORDER BY DATA_EMISSAO DESC"_s,
        1, 2, 1, pgWordSearch, QString());
    if (numero.isNull())
        return;
    if (!vinculos::Editando(q))
        q.Edit();
    // Only the number is taken, not the key. If the supplier has that number in two series, the
    // choice is made again in ObtemSequencialNota.
    q.FieldByName(u"NOTA_ENTRADA"_s).SetValue(numero);
}

void TF_Nota_Entrada_Frete_Novo::ObtemSequencialNota()
{
    db::Query& q = Links();
    const QString typed = q.FieldByName(u"NOTA_ENTRADA"_s).AsString().trimmed();
    // As in Delphi, StrToInt raises on blank or non-numeric text, so such a number ends the save
    // here, before any lookup.
    const int numero = rtl::StrToInt(typed);
    const rtl::Variant fornecedor = q.FieldByName(u"CODIGO_FORNECEDOR"_s).Value();
    db::Query notas(q.GetDatabase());
    notas.SQL.SetText(u"SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA\n"
                      u" WHERE NOTA_ENTRADA = :NOTA_ENTRADA AND CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR\n"
                      u"   AND CODIGO_EMPRESA = :CODIGO_EMPRESA"_s);
    notas.ParamByName(u"NOTA_ENTRADA"_s).SetAsInteger(numero);
    notas.ParamByName(u"CODIGO_FORNECEDOR"_s).SetValue(fornecedor);
    notas.ParamByName(u"CODIGO_EMPRESA"_s).SetAsFloat(Empresa());
    notas.Open();
    // Nothing found leaves the key untouched. On a new link it is still null, and
    // Q_Frete_NotaBeforePost refuses the post with its message.
    if (notas.IsEmpty())
        return;
    if (!vinculos::Editando(q))
        q.Edit();
    // Number 1500 stored once gives its key straight away; stored as series 1 and series 2 it
    // gives two rows and goes on to the picker.
    if (notas.RecordCount() == 1) {
        q.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(notas.Fields(0).Value());
        return;
    }
    ui::MessageBox(
        u"Existe  mais de uma Nota de Entrada com o Número "_s + QString::number(numero) +
            u" cadastrada para este Fornecedor\nPor favor clique em OK e selecione a Nota desejada"_s,
        u"Atenção"_s, ui::MB_OK | ui::MB_ICONWARNING);
    vinculos::Pesquisa<TF_PesquisaGlobal5> pesquisa(F_PesquisaGlobal5);
    // This search returns column 6, SEQUENCIAL_NOTA_ENTRADA, because the number alone can't tell
    // the candidates apart. Cancelling it leaves the key as it was.
    const rtl::Variant escolhida = pesquisa->Open(
        u"SELECT NOTA_ENTRADA \"Nota Entrada\", SERIE \"Série\", ESPECIE \"Espécie\",\n"
        u"       DATA_ENTRADA \"Data Entrada\", DATA_EMISSAO \"Data Emissão\", SEQUENCIAL_NOTA_ENTRADA "
        u"\"Sequencial\"\n"
        u"  FROM KORDA_MAT.NOTA_ENTRADA\n"
        u" WHERE NOTA_ENTRADA = "_s +
            QString::number(numero) + u" AND CODIGO_FORNECEDOR = "_s + vinculos::Chave(fornecedor) +
            u" AND CODIGO_EMPRESA = "_s + vinculos::Chave(Empresa()) + u"\n ORDER BY DATA_EMISSAO DESC"_s,
        6, 2, 1, pgWordSearch, QString());
    if (!escolhida.isNull())
        q.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(escolhida);
}

void TF_Nota_Entrada_Frete_Novo::B_GravaClick(QObject* Sender)
{
    // The pending exit comes first so that the last typed supplier or number is handled before the
    // lookup reads it; the base class saves last, with the key already set.
    ExecutaOnExit();
    ObtemSequencialNota();
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Nota_Entrada_Frete_Novo::B_NovoClick(QObject* Sender)
{
    // The same preparation as for saving, since the current link needs its key before the base
    // class moves on to another record.
    ExecutaOnExit();
    ObtemSequencialNota();
    TF_DetailGrid2::B_NovoClick(Sender);
}
