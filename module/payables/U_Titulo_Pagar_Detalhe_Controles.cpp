// The title editor's controls: the header panel, the pages and the two
// observation memos, each data control bound to the list's DS_TituloPagar.
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Places the controls of one page on its grid, bound to one data source.
class Grade {
public:
    // Creating the layout with the page as parent installs it there, and a Qt widget holds only
    // one layout, so each page gets a single Grade. The Grade can be a local variable: the page
    // owns the layout and the controls, which outlive it.
    Grade(QWidget* pagina, db::DataSource* ds)
        : m_pagina(pagina)
        , m_grade(new QGridLayout(pagina))
        , m_ds(ds)
    {
    }

    // Labels that are later shown, hidden or given new text get an object name and are kept in
    // members; the plain captions need neither.
    QLabel* rotulo(const QString& texto, int linha, int coluna, const char* nome = nullptr)
    {
        auto* l = new QLabel(texto, m_pagina);
        if (nome)
            l->setObjectName(QString::fromUtf8(nome));
        m_grade->addWidget(l, linha, coluna);
        return l;
    }

    // Common path for every bound control: create it on the page, name it, bind it to the source
    // and field, and place it. T must take a parent widget and offer setDataSource and
    // setDataField, or it does not compile. colunas is the width in grid columns; the height is
    // one row.
    template <class T> T* campo(const char* nome, const char* field, int linha, int coluna, int colunas = 1)
    {
        auto* e = new T(m_pagina);
        e->setObjectName(QString::fromUtf8(nome));
        e->setDataSource(m_ds);
        e->setDataField(QString::fromUtf8(field));
        m_grade->addWidget(e, linha, coluna, 1, colunas);
        return e;
    }

    ui::DataEdit* edit(const char* nome, const char* field, int linha, int coluna, int colunas = 1)
    {
        return campo<ui::DataEdit>(nome, field, linha, coluna, colunas);
    }

    ui::DataDateEdit* data(const char* nome, const char* field, int linha, int coluna)
    {
        auto* d = campo<ui::DataDateEdit>(nome, field, linha, coluna);
        ui::fitDateWidth(d);
        return d;
    }

    // A read-only text of a field, as a data edit no one can write.
    ui::DataEdit* texto(const char* nome, const char* field, int linha, int coluna, int colunas = 1)
    {
        ui::DataEdit* e = edit(nome, field, linha, coluna, colunas);
        e->setReadOnly(true);
        // Without focus the text is skipped by the Tab key and by clicks, so the user moves from
        // one input to the next.
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    }

    QToolButton* botao(const char* nome, const QString& caption, int linha, int coluna)
    {
        auto* b = new QToolButton(m_pagina);
        b->setObjectName(QString::fromUtf8(nome));
        b->setText(caption);
        m_grade->addWidget(b, linha, coluna);
        return b;
    }

    // Gives callers what the helpers do not cover: placing a ready-made panel and setting the row
    // stretch.
    QGridLayout* layout() const { return m_grade; }

private:
    QWidget* m_pagina;
    QGridLayout* m_grade;
    // Not owned; the grid only hands it on to the controls it creates.
    db::DataSource* m_ds;
};

// The name given here is the widget's object name, not its caption; tabs receive their caption in
// addPage.
QWidget* Pagina(QWidget* dono, const char* nome)
{
    auto* p = new QWidget(dono);
    p->setObjectName(QString::fromUtf8(nome));
    return p;
}

} // namespace

// Builds the whole form in dependency order: the header panel, the pages, the observation memos
// and last the exit handlers. Panel_Client and ToolBar1 must exist before the call, and
// Panel_Client must not have a layout yet.
void TF_Titulo_Pagar_Detalhe::CriaControles()
{
    auto* coluna = new QVBoxLayout(Panel_Client);
    Panel1 = Pagina(Panel_Client, "Panel1");
    coluna->addWidget(Panel1);
    // The header grid has eight columns, 0 to 7. In most rows a code takes column 1, its search
    // button column 2 and its description starts at 3, while a second group uses columns 5 to 7.
    Grade g(Panel1, &m_lista.DS_TituloPagar);
    // Spans all eight columns, so the origins take the first row to themselves.
    RG_Origem = g.campo<ui::DataRadioGroup>("RG_Origem", "ORIGEM", 0, 0, 8);
    RG_Origem->setTitle(u"Origem"_s);
    g.rotulo(u"Local Cobrança"_s, 1, 0);
    DBEdit13 = g.edit("DBEdit13", "CODIGO_EMPRESA_LOCAL", 1, 1);
    B_Local = g.botao("B_Local", u"..."_s, 1, 2);
    g.texto("DBText_Local", "RAZAO_SOCIAL_LOCAL", 1, 3, 2);
    g.rotulo(u"Empresa"_s, 1, 5);
    DBEdit20 = g.edit("DBEdit20", "CODIGO_EMPRESA", 1, 6);
    b_Empresa = g.botao("b_Empresa", u"..."_s, 1, 7);
    // The company's name goes on the row below its code, because the button in column 7 already
    // ends that row.
    g.texto("DBText_Empresa", "RAZAO_SOCIAL_EMPRESA", 2, 5, 3);
    g.rotulo(u"Espécie"_s, 2, 0);
    DBEdit15 = g.edit("DBEdit15", "CODIGO_ESPECIE", 2, 1);
    B_Especie = g.botao("B_Especie", u"..."_s, 2, 2);
    g.texto("DBText_Especie", "DESCRICAO_ESPECIE_TITULO", 2, 3, 2);
    g.rotulo(u"Número"_s, 3, 0);
    DBEdit1 = g.edit("DBEdit1", "NUMERO_TITULO", 3, 1, 2);
    g.rotulo(u"Fornecedor"_s, 4, 0);
    DBEdit2 = g.edit("DBEdit2", "CODIGO_FORNECEDOR", 4, 1);
    b_Fornecedor = g.botao("b_Fornecedor", u"..."_s, 4, 2);
    g.texto("DBText_Fornecedor", "RAZAO_SOCIAL_FORNECEDOR", 4, 3, 5);
    g.rotulo(u"Banco Portador"_s, 5, 0);
    DBEdit10 = g.edit("DBEdit10", "CODIGO_BANCO", 5, 1);
    b_Banco = g.botao("b_Banco", u"..."_s, 5, 2);
    g.texto("DBText_Banco", "NOME_BANCO", 5, 3, 2);
    // The contract group shares its row with the bank and is created for every title; being hidden
    // leaves the bank's columns in place.
    Label40 = g.rotulo(u"Contrato"_s, 5, 5, "Label40");
    DBEdit18 = g.edit("DBEdit18", "ID_CONTRATO", 5, 6);
    B_Contrato = g.botao("B_Contrato", u"..."_s, 5, 7);
    lblDocumento = g.rotulo(u"Matrícula"_s, 3, 5, "lblDocumento");
    dbdtDocumento = g.edit("dbdtDocumento", "DOCUMENTO", 3, 6);
    b_Matricula = g.botao("b_Matricula", u"..."_s, 3, 7);
    Label32 = g.rotulo(u"Emissão"_s, 6, 0, "Label32");
    // Has to run after Panel1 is created, as it is the parent, and before the next line, which
    // puts the finished panel in columns 1 to 7.
    CriaOrdemVenda();
    g.layout()->addWidget(pnlOrdemVenda, 6, 1, 1, 7);
    // These start hidden, so nothing that depends on the origin shows before RG_OrigemChange has
    // looked at the record. The list's type is written out because the pointers are of different
    // classes and could not be deduced as one.
    for (QWidget* w : std::initializer_list<QWidget*>{Label40, DBEdit18, B_Contrato, lblDocumento,
                                                      dbdtDocumento, b_Matricula})
        w->setVisible(false);

    PageControl1 = new ui::PageControl(Panel_Client);
    PageControl1->setObjectName(u"PageControl1"_s);
    // Stretch 1 gives the spare height of the window to the pages; the header above and the memos
    // below are added without stretch.
    coluna->addWidget(PageControl1, 1);
    CriaPaginas();

    pgcObservacao = new ui::PageControl(Panel_Client);
    pgcObservacao->setObjectName(u"pgcObservacao"_s);
    coluna->addWidget(pgcObservacao);
    // Makes one tab holding a single memo bound to the title, and returns the memo so that it can
    // be kept in a member. The layout on the page makes the memo fill it.
    const auto memo = [&](const char* pagina, const QString& caption, const char* nome, const char* campo) {
        QWidget* p = Pagina(pgcObservacao, pagina);
        pgcObservacao->addPage(p, caption);
        auto* m = new ui::DataMemo(p);
        m->setObjectName(QString::fromUtf8(nome));
        m->setDataSource(&m_lista.DS_TituloPagar);
        m->setDataField(QString::fromUtf8(campo));
        (new QVBoxLayout(p))->addWidget(m);
        return m;
    };
    edmObservacao = memo("tbsObservacao", u"Observação"_s, "edmObservacao", "OBSERVACAO");
    edmObservacaoPagEletronico = memo("tbsObservacaoPagEletronico", u"Observação Pagamento Eletrônico"_s,
                                      "edmObservacaoPagEletronico", "OBSERVACAO_PAGFOR");

    // The ampersand marks the shortcut letter in Qt captions, here E.
    b_parcela = AdicionaBotao(ToolBar1, u"b_parcela"_s, u"G&erar Parcelas"_s, u"Gerar Parcelas"_s, 95);
    // Must stay last: it takes controls from the header, the order panel and the pages, and each
    // of those pointers has to be set by then.
    LigaSaidas();
}

// Groups the sale order's edit, button and label in one panel, so the whole row can be shown or
// hidden with a single call. The panel is only created here; CriaControles places it in the header
// grid.
void TF_Titulo_Pagar_Detalhe::CriaOrdemVenda()
{
    pnlOrdemVenda = Pagina(Panel1, "pnlOrdemVenda");
    auto* linha = new QHBoxLayout(pnlOrdemVenda);
    // Without margins the row lines up with the other controls of the header grid.
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(new QLabel(u"Ordem Venda"_s, pnlOrdemVenda));
    edtOrdemExp = new ui::DataEdit(pnlOrdemVenda);
    edtOrdemExp->setObjectName(u"edtOrdemExp"_s);
    edtOrdemExp->setDataSource(&m_lista.DS_TituloPagar);
    edtOrdemExp->setDataField(u"ID_ORDEM_VENDA"_s);
    linha->addWidget(edtOrdemExp);
    btnOrdemVenda = new QToolButton(pnlOrdemVenda);
    btnOrdemVenda->setObjectName(u"btnOrdemVenda"_s);
    btnOrdemVenda->setText(u"..."_s);
    linha->addWidget(btnOrdemVenda);
    lblOrdemVenda = new QLabel(pnlOrdemVenda);
    lblOrdemVenda->setObjectName(u"lblOrdemVenda"_s);
    // The label starts empty and takes the remaining width, so the edit and button keep to the
    // left.
    linha->addWidget(lblOrdemVenda, 1);
    pnlOrdemVenda->setVisible(false);
}

// Creates the pages in the order in which the tabs appear. Documento, Favorecido and Histórico
// Pagamento get their controls during this call, Nota Entrada gets its group boxes and total
// panel, and the others are plain containers.
void TF_Titulo_Pagar_Detalhe::CriaPaginas()
{
    TabSheet1 = Pagina(PageControl1, "TabSheet1");
    PageControl1->addPage(TabSheet1, u"Documento"_s);
    CriaDocumento(TabSheet1);
    TabSheet2 = Pagina(PageControl1, "TabSheet2");
    PageControl1->addPage(TabSheet2, u"Distribuição Financeira"_s);
    tbFavorecido = Pagina(PageControl1, "tbFavorecido");
    PageControl1->addPage(tbFavorecido, u"Favorecido"_s);
    {
        // The block limits this grid's short name to the payee page.
        Grade g(tbFavorecido, &m_lista.DS_TituloPagar);
        g.rotulo(u"Favorecido"_s, 0, 0);
        edtFavorecido = g.edit("edtFavorecido", "CODIGO_FAVORECIDO", 0, 1);
        // The name beside the code starts at column 2 and spans 3, taking columns 2 to 4, which is
        // why the button stands at 5 and not next to the edit.
        btnFavorecido = g.botao("btnFavorecido", u"..."_s, 0, 5);
        g.texto("DBText_RazaoFavorecido", "RAZAO_FAVORECIDO", 0, 2, 3);
        // CNPJ is only the starting caption; AjustaDocumentoFavorecido changes it by the payee's
        // person type.
        lblCNPJ = g.rotulo(u"CNPJ"_s, 1, 0, "lblCNPJ");
        // Unlike the other read-only texts of this page it is kept in a member, because
        // AjustaDocumentoFavorecido resets its mask.
        edtCGCFavorecido = g.texto("edtCGCFavorecido", "CGC_FAVORECIDO", 1, 1, 2);
        g.rotulo(u"Banco"_s, 2, 0);
        g.texto("DBText_BancoFav", "BANCO_FAV", 2, 1, 2);
        g.rotulo(u"Agência"_s, 3, 0);
        g.texto("DBText_AgenciaFav", "CODIGO_AGENCIA_FAV", 3, 1);
        g.rotulo(u"Conta"_s, 3, 2);
        g.texto("DBText_ContaFav", "CONTA_CORRENTE_FAV", 3, 3);
        // The stretch goes to the empty row after the last used one, 3, so the controls stay
        // together at the top.
        g.layout()->setRowStretch(4, 1);
    }
    TabSheet4 = Pagina(PageControl1, "TabSheet4");
    PageControl1->addPage(TabSheet4, u"Modalidade Pagamento"_s);
    TabSheet3 = Pagina(PageControl1, "TabSheet3");
    PageControl1->addPage(TabSheet3, u"Histórico Pagamento"_s);
    CriaHistoricoPagamento(TabSheet3);
    TabSheet5 = Pagina(PageControl1, "TabSheet5");
    PageControl1->addPage(TabSheet5, u"Ocorrências"_s);
    tabAnexos = Pagina(PageControl1, "tabAnexos");
    PageControl1->addPage(tabAnexos, u"Anexos"_s);
    // RG_OrigemChange and RG_OrigemClick show and hide this page by the text "TabSheet6", so a new
    // name here has to be changed there too.
    TabSheet6 = Pagina(PageControl1, "TabSheet6");
    PageControl1->addPage(TabSheet6, u"Nota Entrada"_s);
    auto* coluna = new QVBoxLayout(TabSheet6);
    gbNotaEntrada = new QGroupBox(u"Nota Entrada"_s, TabSheet6);
    gbNotaEntrada->setObjectName(u"gbNotaEntrada"_s);
    // Both group boxes have stretch 1 and share the height equally, while the total panel added
    // after them has none.
    coluna->addWidget(gbNotaEntrada, 1);
    gbTipoBaixa = new QGroupBox(u"Tipo Baixa"_s, TabSheet6);
    gbTipoBaixa->setObjectName(u"gbTipoBaixa"_s);
    coluna->addWidget(gbTipoBaixa, 1);
    p_Total = Pagina(TabSheet6, "p_Total");
    coluna->addWidget(p_Total);
    // Assigned after the last page is added, so no page change during construction can reach
    // PageControl1Change.
    PageControl1->OnChange = [this](QObject* s) { PageControl1Change(s); };
}

// Lays out the title's dates, values, discount and charges in six columns, mostly as three pairs
// of label and control per row. The parameter hides the helper function of the same name, so the
// inner panel is created by hand.
void TF_Titulo_Pagar_Detalhe::CriaDocumento(QWidget* Pagina)
{
    Grade g(Pagina, &m_lista.DS_TituloPagar);
    Label6 = g.rotulo(u"Emissão"_s, 0, 0, "Label6");
    DBDateEdit1 = g.data("DBDateEdit1", "DATA_EMISSAO", 0, 1);
    g.rotulo(u"Vencimento Original"_s, 0, 2);
    DBDateEdit2 = g.data("DBDateEdit2", "DATA_VENCIMENTO_ORIGINAL", 0, 3);
    g.rotulo(u"Vencimento"_s, 0, 4);
    DBDateEdit3 = g.data("DBDateEdit3", "DATA_VENCIMENTO", 0, 5);
    g.rotulo(u"Moeda"_s, 1, 0);
    DBEdit4 = g.edit("DBEdit4", "CODIGO_INDICE", 1, 1);
    b_indice = g.botao("b_indice", u"..."_s, 1, 2);
    g.texto("DBText_Indice", "DESCRICAO_INDICE", 1, 3);
    Label45 = g.rotulo(u"Cotação Dia"_s, 1, 4, "Label45");
    // Has no field behind it and starts empty; its text has to be set by code.
    lblCotacaoDia = g.rotulo(QString(), 1, 5, "lblCotacaoDia");
    g.rotulo(u"Valor"_s, 2, 0);
    DBEdit7 = g.edit("DBEdit7", "VALOR", 2, 1);
    g.rotulo(u"Atualizado"_s, 2, 2);
    g.texto("DBText_Atualizado", "VALOR_ATUALIZADO", 2, 3);
    g.rotulo(u"Abatimento"_s, 2, 4);
    g.texto("DBText_Abatimento", "ABATIMENTO", 2, 5);
    g.rotulo(u"Desconto"_s, 3, 0);
    AdrockDBCalcEdit4 = g.edit("AdrockDBCalcEdit4", "DESCONTO", 3, 1);
    // Bound to the title like the edits, with only two choices, so the discount's kind is stored
    // beside its amount in DESCONTO.
    DBComboBox1 = g.campo<ui::DataComboBox>("DBComboBox1", "DESC_TIPO_DESCONTO", 3, 2);
    DBComboBox1->setItems({u"%"_s, u"$"_s});
    g.rotulo(u"Até"_s, 3, 3);
    DBDateEdit4 = g.data("DBDateEdit4", "DATA_DESCONTO", 3, 4);
    g.rotulo(u"Desconto Diário"_s, 4, 0);
    DBEdit16 = g.edit("DBEdit16", "DESCONTO_DIARIO", 4, 1);
    g.rotulo(u"Despesas"_s, 4, 2);
    DBEdit14 = g.edit("DBEdit14", "DESPESAS", 4, 3);
    g.rotulo(u"Taxa Boleto"_s, 4, 4);
    dbEdtTaxaBoleto = g.edit("dbEdtTaxaBoleto", "TAXA_BOLETO", 4, 5);
    g.rotulo(u"Multa %"_s, 5, 0);
    dbMultaPerc = g.edit("dbMultaPerc", "JUROS_MULTA", 5, 1);
    g.rotulo(u"Multa"_s, 5, 2);
    DBEdit8 = g.edit("DBEdit8", "MULTA", 5, 3);
    g.rotulo(u"Juros %"_s, 6, 0);
    dbMoraPerc = g.edit("dbMoraPerc", "JUROS_MORA", 6, 1);
    g.rotulo(u"Juros Diário"_s, 6, 2);
    DBEdit9 = g.edit("DBEdit9", "MORA_DIARIA", 6, 3);
    g.rotulo(u"Valor Juros"_s, 6, 4);
    DBEdit12 = g.edit("DBEdit12", "VALOR_JUROS", 6, 5);
    g.rotulo(u"Nº Título Banco"_s, 7, 0);
    DBEdit11 = g.edit("DBEdit11", "NUMERO_TITULO_BANCO", 7, 1, 2);
    pnlFechamentoCambio = new QWidget(Pagina);
    pnlFechamentoCambio->setObjectName(u"pnlFechamentoCambio"_s);
    // The panel takes row 8 across columns 0 to 5, so the exchange closing controls can be shown
    // or hidden as one.
    g.layout()->addWidget(pnlFechamentoCambio, 8, 0, 1, 6);
    // The panel needs a grid of its own because the page's layout belongs to g; rows and columns
    // start again from 0 inside it.
    Grade c(pnlFechamentoCambio, &m_lista.DS_TituloPagar);
    c.rotulo(u"Fechamento Câmbio"_s, 0, 0);
    c.data("cxDBDateEdit1", "DATA_FECHAMENTO_CAMBIO", 0, 1);
    c.rotulo(u"Valor Fechamento"_s, 0, 2);
    ui::DataEdit* valorFechamento = c.edit("DBEdit3", "VALOR_FECHAMENTO_CAMBIO", 0, 3);
    // This edit is a local variable and not a member, so LigaSaidas cannot reach it and its exit
    // is wired here. It shares the handler of DBEdit7, the title's value.
    ui::events(valorFechamento).OnExit = [this](QObject* s) { DBEdit7Exit(s); };
    // Row 8 is the last one in use, so the stretch on row 9 takes the spare height and keeps the
    // rows above compact.
    g.layout()->setRowStretch(9, 1);
}

// Fills the page from top to bottom: the payments grid, the summary and the print button. As in
// CriaDocumento, the parameter hides the helper function of the same name.
void TF_Titulo_Pagar_Detalhe::CriaHistoricoPagamento(QWidget* Pagina)
{
    auto* coluna = new QVBoxLayout(Pagina);
    // The grid lists payments, many per title, so it reads from Q_Baixa through a source of its
    // own and not from DS_TituloPagar like the edits.
    DS_Baixa.SetDataSet(&Q_Baixa);
    DBGrid1 = new ui::DataGrid(Pagina);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setDataSource(&DS_Baixa);
    // Each entry pairs a field of Q_Baixa with its heading, and their order is the order of the
    // columns. A new column needs only a new entry here, provided the query returns the field.
    const struct {
        const char16_t* campo;
        const char16_t* caption;
    } colunas[] = {{u"CONCILIADO", u"Conc."},          {u"DATA", u"Data"},
                   {u"CODIGO_TIPO_BAIXA", u"Tipo"},    {u"CIFRA", u"Moeda"},
                   {u"VALOR_BRUTO", u"Bruto"},         {u"ACRESCIMOS", u"Acréscimos"},
                   {u"DESCONTOS", u"Descontos"},       {u"VALOR_LIQUIDO", u"Líquido"},
                   {u"VALOR_COTACAO", u"Cotação"},     {u"CODIGO_BANCO", u"Banco"},
                   {u"CODIGO_AGENCIA", u"Agência"},    {u"NUMERO_CONTA", u"Conta"},
                   {u"SITUACAO", u"Situação"},         {u"DOCUMENTO", u"Documento"},
                   {u"OBSERVACAO", u"Observações"},    {u"USUARIO", u"Usuário"},
                   {u"DATA_CRIACAO", u"Data Criação"}, {u"DESCRICAO_ORIGEM_LANCAMENTO", u"Origem"}};
    for (const auto& c : colunas)
        DBGrid1->addColumn(QString::fromUtf16(c.campo), QString::fromUtf16(c.caption));
    coluna->addWidget(DBGrid1, 1);
    // Receives the page's layout between the grid and the button, so what it adds to the end of
    // that layout appears between them.
    CriaResumo(Pagina, coluna);
    b_imprimir = new QToolButton(Pagina);
    b_imprimir->setObjectName(u"b_imprimir"_s);
    b_imprimir->setText(u"Im&prime"_s);
    coluna->addWidget(b_imprimir);
    // The click runs inside ui::guard because Qt does not support exceptions leaving a slot. The
    // lambda is tied to this form, so the connection ends when the form is destroyed.
    connect(b_imprimir, &QToolButton::clicked, this,
            [this] { ui::guard([&] { b_imprimirClick(b_imprimir); }); });
    // Called at the end, when the grid already has its source and columns.
    LigaGradeBaixa();
}

// Connects leaving each control to the method that checks or completes it. Every control named
// here must already exist, which is why CriaControles calls this last.
void TF_Titulo_Pagar_Detalhe::LigaSaidas()
{
    // The inner lambda copies the form pointer and the method pointer, so it stays valid after
    // saida goes out of scope. OnExit is assigned and not added to, so wiring the same control
    // twice would keep only the second handler.
    const auto saida = [this](QWidget* w, void (TF_Titulo_Pagar_Detalhe::*h)(QObject*)) {
        ui::events(w).OnExit = [this, h](QObject* s) { (this->*h)(s); };
    };
    saida(DBEdit20, &TF_Titulo_Pagar_Detalhe::DBEdit20Exit);
    saida(DBEdit13, &TF_Titulo_Pagar_Detalhe::DBEdit13Exit);
    saida(DBEdit15, &TF_Titulo_Pagar_Detalhe::DBEdit15Exit);
    saida(DBEdit1, &TF_Titulo_Pagar_Detalhe::DBEdit1Exit);
    saida(DBEdit2, &TF_Titulo_Pagar_Detalhe::DBEdit2Exit);
    saida(DBEdit10, &TF_Titulo_Pagar_Detalhe::DBEdit10Exit);
    saida(DBEdit18, &TF_Titulo_Pagar_Detalhe::DBEdit18Exit);
    saida(edtFavorecido, &TF_Titulo_Pagar_Detalhe::edtFavorecidoExit);
    // This edit comes from CriaOrdemVenda and is wired even though its panel starts hidden.
    saida(edtOrdemExp, &TF_Titulo_Pagar_Detalhe::edtOrdemExpExit);
    // The second use of this handler; CriaDocumento already gave it to the exchange closing value.
    saida(DBEdit7, &TF_Titulo_Pagar_Detalhe::DBEdit7Exit);
    saida(dbMultaPerc, &TF_Titulo_Pagar_Detalhe::dbMultaPercExit);
    saida(dbMoraPerc, &TF_Titulo_Pagar_Detalhe::dbMoraPercExit);
    saida(DBDateEdit2, &TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit);
    saida(DBDateEdit3, &TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit);
    saida(DBDateEdit4, &TF_Titulo_Pagar_Detalhe::DBDateEdit4Exit);
    saida(DBEdit8, &TF_Titulo_Pagar_Detalhe::DBDateEdit4Exit);
    saida(DBEdit12, &TF_Titulo_Pagar_Detalhe::DBEdit12Exit);
    saida(DBEdit16, &TF_Titulo_Pagar_Detalhe::DBEdit16Exit);
    saida(DBEdit4, &TF_Titulo_Pagar_Detalhe::DBEdit4Exit);
    saida(DBEdit9, &TF_Titulo_Pagar_Detalhe::DBEdit9Exit);
    saida(AdrockDBCalcEdit4, &TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit);
    saida(DBComboBox1, &TF_Titulo_Pagar_Detalhe::DBComboBox1Exit);
    saida(dbEdtTaxaBoleto, &TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit);
    // The three events play different parts: entering stores the current choice, a change adjusts
    // what is visible, and leaving may send the focus to the contract. The handlers take no
    // sender, so they are wired directly and not through saida.
    ui::events(RG_Origem).OnEnter = [this](QObject*) { RG_OrigemEnter(); };
    ui::events(RG_Origem).OnChange = [this](QObject*) { RG_OrigemChange(); };
    ui::events(RG_Origem).OnExit = [this](QObject*) { RG_OrigemExit(); };
}
