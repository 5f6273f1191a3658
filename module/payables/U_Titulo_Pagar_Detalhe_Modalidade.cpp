/*
 * Builds and drives the form that edits how a payable title is paid, with one tab per bank laid
 * out from the entries of BancosModalidade(). The constructor creates the controls and binds them
 * to the modality row held by TTitulo_Pagar_Modalidade, so that row is the state the methods
 * share. MostraTabBanco shows the tab matching the row's bank code and PagFor layout. Picking a
 * payment form runs FormaLancamentoChange, which writes the item's code and applies the bank's
 * field rules before and after the item's own. The screen is then adjusted to the new values.
 */
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

// Points to the form created last, and is null when that form has been destroyed or none was
// created.
TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

namespace {

QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* l = ui::create<QLabel>(pai, nome);
    l->setText(texto);
    return l;
}

ui::DataEdit* Edit(QWidget* pai, const QString& nome, db::DataSource* ds, const QString& campo)
{
    auto* e = ui::create<ui::DataEdit>(pai, nome);
    e->setDataSource(ds);
    e->setDataField(campo);
    return e;
}

// A label and its edit on the next row of a grid.
ui::DataEdit* LinhaEdit(QGridLayout* g, QWidget* pai, const QString& nome, const QString& rotulo,
                        db::DataSource* ds, const QString& campo)
{
    // The row is read once, before the label goes in, because adding the label makes rowCount()
    // grow and the edit would land one row lower. A new QGridLayout already reports one row, so
    // the first pair on an empty grid goes to row 1.
    const int l = g->rowCount();
    g->addWidget(Rotulo(pai, u"lbl"_s + nome, rotulo), l, 0);
    ui::DataEdit* e = Edit(pai, nome, ds, campo);
    g->addWidget(e, l, 1);
    return e;
}

// itens and valores are parallel lists: the caption at a position stands for the value at the same
// position, so "Física" pairs with "F" and "Jurídica" with "J". Reordering one list alone would
// store the wrong value.
ui::DataRadioGroup* Grupo(QWidget* pai, const QString& nome, db::DataSource* ds, const QString& campo,
                          const QStringList& itens, const QStringList& valores)
{
    auto* r = ui::create<ui::DataRadioGroup>(pai, nome);
    r->setItems(itens);
    r->setValues(valores);
    r->setDataSource(ds);
    r->setDataField(campo);
    return r;
}

ui::DataMemo* Memo(QWidget* pai, const QString& nome, db::DataSource* ds, const QString& campo)
{
    auto* m = ui::create<ui::DataMemo>(pai, nome);
    m->setDataSource(ds);
    m->setDataField(campo);
    return m;
}

// The tax panels of a tax sheet: field and caption, in TPaineisTributo's order.
struct TPainelTributo {
    const char16_t* campo;
    const char16_t* caption;
};
// The position in this table is the link to a bank's paineisTributo: name 0 gets EXERCICIO, name 7
// gets CODIGO_PARAMETRO_PAG_INSS. New entries belong at the end, and a bank may list at most ten
// names, since CriaTributo indexes this table with the bank's position.
const TPainelTributo PaineisTributoCampos[] = {
    {u"EXERCICIO", u""},
    {u"NUMERO_PARCELA_NOTIFICACAO", u"Número da Parcela / Notificação"},
    {u"VALOR_RECEITA_BRUTA_ACUMULADA", u"Valor Receita Bruta Acumulada"},
    {u"VALOR_OUTRAS_ENTIDADES", u"Valor Outras Entidades"},
    {u"INSCRICAO_ESTADUAL", u"Inscrição Estadual / Cód. Município / N° Declaração"},
    {u"CODIGO_DIVIDA_ATIVA", u"Código Dívida Ativa / N° Etiqueta"},
    {u"VALOR_HONORARIO", u"Valor Honorário"},
    {u"CODIGO_PARAMETRO_PAG_INSS", u"Código Pagamento"},
    {u"NUMERO_REFERENCIA_TRIBUTO", u"Nº Referência (Tributo)"},
    {u"FINALIDADE_DOC", u"Tipo do Serviço / Tipo do Pagamento"},
};

// Runs in step with RotulosConta and with the default edit names in CriaFavorecido. All three are
// read with the same index, so an account field added here needs an entry in each.
const QStringList CamposBancoConta{u"CODIGO_BANCO_FORNECEDOR"_s, u"CODIGO_AGENCIA_FORNECEDOR"_s,
                                   u"DIGITO_AGENCIA_FORNECEDOR"_s, u"CONTA_CORRENTE_FORNECEDOR"_s,
                                   u"DIGITO_CONTA_FORNECEDOR"_s};
const QStringList RotulosConta{u"Banco"_s, u"Agência"_s, u"Dígito"_s, u"Conta Corrente"_s, u"Dígito"_s};

} // namespace

// The form keeps a reference to Modalidades and binds its controls to that object's query and data
// source, so Modalidades must outlive the form.
TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(TTitulo_Pagar_Modalidade& Modalidades)
    : TF_DetailGrid2(&Modalidades.Editor())
    , Q_EmpresaLocal(std::make_unique<db::Query>(&DataModule_Library->Database1))
    , m_modalidades(Modalidades)
{
    Q_ParametroPerifericos.SetDatabase(&DataModule_Library->Database1);
    setObjectName(u"F_Titulo_Pagar_Detalhe_Modalidade"_s);
    setWindowTitle(u"Modalidade de Pagamento"_s);
    F_Titulo_Pagar_Detalhe_Modalidade = this;
    MainTable = &Modalidades.Q_Titulo_Modalidade;
    Q_EmpresaLocal->Name = u"Q_EmpresaLocal"_s;
    Q_EmpresaLocal->SQL.SetText(u"select e.cgc, e.razao_social, e.tipo_pessoa from KORDA_FIS.EMPRESA e "
                                u"where e.codigo_empresa = :codigo_empresa"_s);
    CriaGrid();
    CriaListas();
    CriaControles();
    CriaLeitor();
    CriaFavorecidoBancos();
    LigaPix();
    LigaInss();
    // The longest bank sheets are taller than a laptop's screen: the body scrolls.
    ui::scrollContents(Panel_Client, QStringLiteral("sbxCorpo"));
    // The handler already present is copied into base before the assignment replaces it, so both
    // run, the earlier one first. The supplier account update is skipped when the commit is a
    // deletion.
    OnCommit = [this, base = OnCommit](bool exclusao) {
        if (base)
            base(exclusao);
        if (!exclusao)
            AtualizaContaFornecedor();
    };
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade()
{
    // The field grids show Q_Grid, a member: they go before it does.
    delete std::exchange(PageControl1, nullptr);
    // A newer form may have taken over the global pointer, so it is cleared only while it still
    // refers to this one.
    if (F_Titulo_Pagar_Detalhe_Modalidade == this)
        F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
}

db::Query& TF_Titulo_Pagar_Detalhe_Modalidade::Linha() const
{
    return m_modalidades.Q_Titulo_Modalidade;
}

db::Field& TF_Titulo_Pagar_Detalhe_Modalidade::Campo(const char* Nome) const
{
    return Linha().FieldByName(QString::fromUtf8(Nome));
}

// True only while the row is being inserted; a saved row opened for change is in the Edit state
// and does not count as new.
bool TF_Titulo_Pagar_Detalhe_Modalidade::Novo() const
{
    return Linha().State() == db::DataSetState::Insert;
}

// The title comes from the editor's list, a different dataset from the modality row returned by
// Linha().
db::Dataset& TF_Titulo_Pagar_Detalhe_Modalidade::Titulo() const
{
    return m_modalidades.Editor().Lista().Q_TituloPagar;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaControles()
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    auto* v = new QVBoxLayout(Panel_Client);
    Panel1 = ui::create<QWidget>(Panel_Client, u"Panel1"_s);
    auto* h = new QGridLayout(Panel1);
    h->addWidget(Rotulo(Panel1, u"lblBanco"_s, u"Banco"_s), 0, 0);
    DBEdit2 = Edit(Panel1, u"DBEdit2"_s, ds, u"CODIGO_BANCO_MODALIDADE"_s);
    h->addWidget(DBEdit2, 0, 1);
    DBText2 = Edit(Panel1, u"DBText2"_s, ds, u"BANCO_MODALIDADE"_s);
    ui::setReadOnly(DBText2, true);
    h->addWidget(DBText2, 0, 2);
    ui::events(DBEdit2).OnExit = ui::method(this, &TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit);
    v->addWidget(Panel1);
    PageControl1 = ui::create<ui::PageControl>(Panel_Client, u"PageControl1"_s);
    v->addWidget(PageControl1, 1);
    // One tab is made for each bank up front, whatever the current row holds; MostraTabBanco later
    // decides which one is visible.
    for (const TBancoModalidade& b : BancosModalidade())
        CriaAba(b);
    // Attached after the tabs exist, so page changes raised while they are being added do not
    // reach AjustaTelaModalidade with half the controls missing.
    PageControl1->OnChange = [this](QObject*) { AjustaTelaModalidade(); };
}

// Fills a tab from top to bottom: header with selector, value and payee account, then the payee
// panel, the panels tied to a bank code, and the inner pages. CriaFavorecido needs the header's
// grid, so the header is built first.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaAba(const TBancoModalidade& Banco)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    auto* aba = new QWidget;
    aba->setObjectName(Banco.aba);
    PageControl1->addPage(aba, Banco.caption);
    auto* v = new QVBoxLayout(aba);
    auto* cabecalho = ui::create<QWidget>(aba, u"pnlCabecalho"_s + Banco.sufixo);
    auto* g = new QGridLayout(cabecalho);
    g->addWidget(Rotulo(cabecalho, u"lblFormaLancamento"_s + Banco.sufixo, u"Forma de Lançamento"_s), 0, 0);
    // A fixed selector takes its choices from the bank's entry, while a non-fixed one is built by
    // CriaSeletorLista. A fixed selector without items gets no combo, just the caption.
    if (Banco.seletorFixo && !Banco.itens.isEmpty()) {
        auto* seletor = ui::create<ui::DataComboBox>(cabecalho, Banco.seletor);
        QStringList textos;
        // The texts keep the order of Banco.itens, because the combo's index is later used
        // directly as the index into that list.
        for (const TItemModalidade& i : Banco.itens)
            textos << i.texto;
        seletor->setItems(textos);
        seletor->setDataSource(ds);
        seletor->setDataField(u"DESCRICAO_MODALIDADE"_s);
        g->addWidget(seletor, 0, 1);
        // The click handler keeps this address for as long as the form lives, so the bank entries
        // must stay in place in memory and not be copied or rebuilt.
        const TBancoModalidade* banco = &Banco;
        // activated fires when the user picks an item and not when code changes the index, so
        // showing another row does not rerun the field rules.
        connect(seletor, &QComboBox::activated, this,
                [this, banco](int item) { ui::guard([&] { FormaLancamentoChange(*banco, item); }); });
        if (Banco.seletor == u"DBComboBox1")
            DBComboBox1 = seletor;
        // These two change only by picking an item with the mouse.
        if (Banco.seletor == u"DBComboBox1" || Banco.seletor == u"DBComboBox2") {
            // Zeroing the key swallows it, so neither arrows nor typed letters can change the
            // choice.
            ui::events(seletor).OnKeyDown = [](QObject*, int& Key, Qt::KeyboardModifiers) { Key = 0; };
            ui::events(seletor).OnKeyPress = [](QObject*, QChar& Key) { Key = QChar(); };
        }
    } else if (!Banco.seletorFixo) {
        CriaSeletorLista(Banco, g, cabecalho);
    }
    // The tab whose selector is DBComboBox1 names its value edit DBEdit1 and is the one kept in
    // the DBEdit1 member. Other tabs use dbValor plus the bank's suffix, which keeps object names
    // distinct.
    const bool pagfor = Banco.seletor == u"DBComboBox1";
    ui::DataEdit* valor = LinhaEdit(g, cabecalho, pagfor ? u"DBEdit1"_s : u"dbValor"_s + Banco.sufixo,
                                    u"Valor"_s, ds, u"VALOR"_s);
    if (pagfor)
        DBEdit1 = valor;
    v->addWidget(cabecalho);
    CriaFavorecido(Banco, aba, cabecalho);
    if (Banco.codigo == 341) {
        pnlPagadorItau = ui::create<QWidget>(aba, u"pnlPagadorItau"_s);
        auto* p = new QGridLayout(pnlPagadorItau);
        LinhaEdit(p, pnlPagadorItau, u"dbRazaoPagadorItau"_s, u"Pagador"_s, ds, u"RAZAO_SOCIAL_PAGADOR"_s);
        p->addWidget(Grupo(pnlPagadorItau, u"rgTipoPessoaPagadorItau"_s, ds, u"TIPO_PESSOA_PAGADOR"_s,
                           {u"Física"_s, u"Jurídica"_s}, {u"F"_s, u"J"_s}),
                     p->rowCount(), 1);
        LinhaEdit(p, pnlPagadorItau, u"dbCnpjPagadorItau"_s, u"CNPJ/CPF"_s, ds, u"CNPJ_CPF_PAGADOR"_s);
        LinhaEdit(p, pnlPagadorItau, u"dbRazaoSacadorItau"_s, u"Sacador"_s, ds, u"RAZAO_SOCIAL_SACADOR"_s);
        p->addWidget(Grupo(pnlPagadorItau, u"rgTipoPessoaSacadorItau"_s, ds, u"TIPO_PESSOA_SACADOR"_s,
                           {u"Física"_s, u"Jurídica"_s}, {u"F"_s, u"J"_s}),
                     p->rowCount(), 1);
        LinhaEdit(p, pnlPagadorItau, u"dbCnpjSacadorItau"_s, u"CNPJ/CPF"_s, ds, u"CNPJ_CPF_SACADOR"_s);
        v->addWidget(pnlPagadorItau);
    }
    if (Banco.codigo == 33) {
        pnlObservacao = ui::create<QWidget>(aba, u"pnlObservacao"_s);
        auto* o = new QGridLayout(pnlObservacao);
        // Bound to the title list's data source rather than to the modality row, and read-only, so
        // the note can be seen here but not edited.
        ui::DataEdit* obs =
            LinhaEdit(o, pnlObservacao, u"dbObservacaoPagFor"_s, u"Observação Pagamento Eletrônico"_s,
                      &m_modalidades.Editor().Lista().DS_TituloPagar, u"OBSERVACAO_PAGFOR"_s);
        ui::setReadOnly(obs, true);
        v->addWidget(pnlObservacao);
    }
    auto* paginas = ui::create<ui::PageControl>(aba, Banco.paginas);
    v->addWidget(paginas, 1);
    CriaFolhas(Banco, paginas);
}

// Puts the payee's name and document in a panel of the tab, and the payee's account in the header.
// Cabecalho must already have a QGridLayout, as the account rows are appended to it.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaFavorecido(const TBancoModalidade& Banco, QWidget* Aba,
                                                        QWidget* Cabecalho)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    auto* nome = ui::create<QWidget>(Aba, Banco.painelNome);
    auto* g = new QGridLayout(nome);
    ui::DataEdit* razao = LinhaEdit(g, nome, u"dbRazaoFavorecido"_s + Banco.sufixo, u"Favorecido"_s, ds,
                                    u"RAZAO_SOCIAL_FAVORECIDO"_s);
    razao->setCharCase(ui::CharCase::ecUpperCase);
    QWidget* documento = nome;
    // When the bank gives the document its own panel name, that panel is nested in the name panel
    // across both columns and gets its own grid. With equal names the document fields simply
    // continue in the name panel's grid.
    if (Banco.painelDocumento != Banco.painelNome) {
        documento = ui::create<QWidget>(nome, Banco.painelDocumento);
        g->addWidget(documento, g->rowCount(), 0, 1, 2);
    }
    auto* d = documento == nome ? g : new QGridLayout(documento);
    d->addWidget(Grupo(documento, u"rgTipoPessoa"_s + Banco.sufixo, ds, u"TIPO_PESSOA_FAVORECIDO"_s,
                       {u"Física"_s, u"Jurídica"_s}, {u"F"_s, u"J"_s}),
                 d->rowCount(), 1);
    LinhaEdit(d, documento, u"dbCnpjFavorecido"_s + Banco.sufixo, u"CNPJ/CPF"_s, ds,
              u"CNPJ_CPF_FAVORECIDO"_s);
    Aba->layout()->addWidget(nome);
    // The payee's account.
    auto* c = qobject_cast<QGridLayout*>(Cabecalho->layout());
    for (int i = 0; i < int(CamposBancoConta.size()); ++i) {
        // A name given by the bank is used as it stands; the suffix is added only to the default.
        // With two names in contaFornecedor, i = 2 falls back to dbDigAgForn plus the suffix.
        const QString edit = i < int(Banco.contaFornecedor.size())
                                 ? Banco.contaFornecedor[i]
                                 : QStringList{u"dbBancoForn"_s, u"dbAgForn"_s, u"dbDigAgForn"_s,
                                               u"dbCcForn"_s, u"dbDigCcForn"_s}[i] +
                                       Banco.sufixo;
        const int l = c->rowCount();
        // rotulosConta has no entry for the bank label, so it is shifted by one: i = 1, the
        // agency, reads position 0. The bank label, and positions past the end, use "lbl" plus the
        // edit's name.
        const QString rotulo =
            i > 0 && i - 1 < int(Banco.rotulosConta.size()) ? Banco.rotulosConta[i - 1] : u"lbl"_s + edit;
        c->addWidget(Rotulo(Cabecalho, rotulo, RotulosConta[i]), l, 0);
        c->addWidget(Edit(Cabecalho, edit, ds, CamposBancoConta[i]), l, 1);
    }
    ui::DataEdit* nomeBanco = Edit(Cabecalho, u"dbBancoCredito"_s + Banco.sufixo, ds, u"BANCO_CREDITO"_s);
    ui::setReadOnly(nomeBanco, true);
    c->addWidget(nomeBanco, c->rowCount(), 1);
}

// Builds each inner page in a fixed order: option groups, tax or Pix fields, page-specific
// controls, then CriaFolhaExtras. The order of the calls is the order on screen.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaFolhas(const TBancoModalidade& Banco, ui::PageControl* Paginas)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    for (const auto& [nome, caption] : Banco.folhas) {
        auto* folha = new QWidget;
        folha->setObjectName(nome);
        Paginas->addPage(folha, caption);
        auto* v = new QVBoxLayout(folha);
        for (const TGrupoModalidade& gr : Banco.grupos) {
            if (gr.folha != nome)
                continue;
            // Groups that name the same panel share it: the first one creates it and later ones
            // find it by object name. The panel gets a layout at once because the group is added
            // through pai->layout().
            QWidget* pai = gr.painel.isEmpty() ? folha : folha->findChild<QWidget*>(gr.painel);
            if (!pai) {
                pai = ui::create<QWidget>(folha, gr.painel);
                new QVBoxLayout(pai);
                v->addWidget(pai);
            }
            ui::DataRadioGroup* r = Grupo(pai, gr.nome, ds, gr.campo, gr.itens, gr.valores);
            pai->layout()->addWidget(r);
        }
        if (nome == Banco.folhaTributo)
            CriaTributo(Banco, folha);
        if (nome == Banco.folhaPix)
            CriaPix(Banco, folha);
        if (nome == u"TabDDA") {
            Panel14 = ui::create<QWidget>(folha, u"Panel14"_s);
            auto* g = new QGridLayout(Panel14);
            LinhaEdit(g, Panel14, u"dbMoedaDDA"_s, u"Moeda"_s, ds, u"MOEDA"_s)->setMaxLength(1);
            LinhaEdit(g, Panel14, u"dbCampoLivreDDA"_s, u"Campo Livre"_s, ds, u"CAMPO_LIVRE"_s)
                ->setMaxLength(25);
            LinhaEdit(g, Panel14, u"dbDigitoDDA"_s, u"Dígito"_s, ds, u"DIGITO_CODIGO_BARRA"_s)
                ->setMaxLength(1);
            LinhaEdit(g, Panel14, u"dbReconhecimentoDDA"_s, u"Reconhecimento Dívida"_s, ds,
                      u"RECONHECIMENTO_DIVIDA"_s)
                ->setMaxLength(2);
            LinhaEdit(g, Panel14, u"dbMotivoDDA"_s, u"Motivo Alegação"_s, ds, u"CODIGO_MOTIVO_ALEGACAO"_s)
                ->setMaxLength(4);
            v->addWidget(Panel14);
        }
        if (nome == u"tabBanrisulContaCorrente") {
            edt_Banrisul_chave_pix = Memo(folha, u"edt_Banrisul_chave_pix"_s, ds, u"CHAVE_PIX"_s);
            v->addWidget(edt_Banrisul_chave_pix);
        }
        CriaFolhaExtras(Banco, nome, folha);
        // The stretch goes last and takes the spare height, keeping the controls at the top of the
        // page.
        v->addStretch();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaTributo(const TBancoModalidade& Banco, QWidget* Folha)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    for (int i = 0; i < int(Banco.paineisTributo.size()); ++i) {
        // An empty name means the bank lacks this panel. The position still counts, so the
        // following names keep their match with PaineisTributoCampos.
        if (Banco.paineisTributo[i].isEmpty())
            continue;
        auto* painel = ui::create<QWidget>(Folha, Banco.paineisTributo[i]);
        auto* g = new QGridLayout(painel);
        Folha->layout()->addWidget(painel);
        const TPainelTributo& p = PaineisTributoCampos[i];
        const QString campo = QString::fromUtf16(p.campo);
        // The sheet's service-type group comes into this panel with the
        // sheet's other tax fields.
        if (campo == u"FINALIDADE_DOC")
            continue;
        // referenciaTributo is either a pair, label name then edit name, or is ignored in favour
        // of the generated names.
        const bool referencia = campo == u"NUMERO_REFERENCIA_TRIBUTO" && Banco.referenciaTributo.size() == 2;
        // This is the label's object name, not its text. Position 0 takes it from rotuloExercicio,
        // and its caption in the table is empty.
        const QString rotulo = i == 0       ? Banco.rotuloExercicio
                               : referencia ? Banco.referenciaTributo[0]
                                            : u"lbl"_s + Banco.paineisTributo[i];
        g->addWidget(Rotulo(painel, rotulo, QString::fromUtf16(p.caption)), 0, 0);
        g->addWidget(
            Edit(painel, referencia ? Banco.referenciaTributo[1] : u"db"_s + campo + Banco.sufixo, ds, campo),
            0, 1);
        if (campo == u"CODIGO_PARAMETRO_PAG_INSS") {
            ui::DataEdit* d =
                Edit(painel, u"dbDescricaoInss"_s + Banco.sufixo, ds, u"DESCRICAO_PARAMETRO_PAG_INSS"_s);
            ui::setReadOnly(d, true);
            g->addWidget(d, 0, 2);
        }
    }
}

// Positions 1 and 2 of controlesPix name the key memo and the QR code memo, so a bank with a Pix
// page must supply at least three names.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaPix(const TBancoModalidade& Banco, QWidget* Folha)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    // The key kind group is one of the bank's groups; the two memos follow it.
    Folha->layout()->addWidget(Rotulo(Folha, u"lblChavePix"_s + Banco.sufixo, u"Chave Pix"_s));
    Folha->layout()->addWidget(Memo(Folha, Banco.controlesPix[1], ds, u"CHAVE_PIX"_s));
    Folha->layout()->addWidget(Rotulo(Folha, u"lblQRCode"_s + Banco.sufixo, u"Pix QR-CODE"_s));
    Folha->layout()->addWidget(Memo(Folha, Banco.controlesPix[2], ds, u"PIX_QRCODE"_s));
}

// Finds the inner pages by the object name given in CriaAba, so each bank's paginas name must be
// unique in the form.
ui::PageControl* TF_Titulo_Pagar_Detalhe_Modalidade::Paginas(const TBancoModalidade& Banco) const
{
    return findControl<ui::PageControl>(Banco.paginas);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    const bool aberta = Linha().Active();
    // With the query closed, or no entry for this bank code and layout, banco is null: every tab
    // is hidden and none is activated.
    const TBancoModalidade* banco =
        aberta ? BancoModalidade(int(Campo("CODIGO_BANCO_MODALIDADE").AsInteger()), leiaute_pagfor) : nullptr;
    for (const TBancoModalidade& b : BancosModalidade())
        PageControl1->setTabVisible(b.aba, &b == banco);
    if (banco)
        PageControl1->setActivePage(banco->aba);
    if (banco && !banco->seletorFixo)
        CarregaListasBanco();
    AjustaTelaModalidade();
}

// Carries out a picked payment form. The order matters, since later steps overwrite earlier ones:
// the bank's rules in antes, the code, the item's fields, the checks, then the rules in depois. An
// index out of range, or a row not being edited, changes nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormaLancamentoChange(const TBancoModalidade& Banco, int Item)
{
    if (Item < 0 || Item >= int(Banco.itens.size()) || !Editando(Linha()))
        return;
    const TItemModalidade& item = Banco.itens[Item];
    // An item without a code stands for no choice.
    if (item.codigo.isEmpty())
        return;
    Campo("DESCRICAO_MODALIDADE").SetAsString(item.texto);
    // The first item never restores the payee bank. For the others it happens before the rules, so
    // a rule can still replace the restored bank.
    if (Banco.restauraBancoFavorecido && Item > 0)
        RestauraBancoFavorecido();
    // MODALIDADE_PAGAMENTO still holds the previous code here, so a condition on that field sees
    // the old choice; in the later calls it sees the new one.
    AplicaCampos(Banco.antes, item.codigo);
    Campo("MODALIDADE_PAGAMENTO").SetAsString(item.codigo);
    AplicaCampos(item.campos, item.codigo);
    // Runs after the item's fields are written, so the required bank is compared with the value
    // they left.
    ChecaItem(Banco, item);
    AplicaCampos(Banco.depois, item.codigo);
    // Calls the control's exit handler directly, as if the user had just left the field, because
    // writing a field from code does not move the focus.
    if (QWidget* saida = Controle<QWidget>(item.saida))
        if (ui::events(saida).OnExit)
            ui::events(saida).OnExit(saida);
    AjustaTelaModalidade();
    if (!item.folha.isEmpty())
        Paginas(Banco)->setCaption(item.folha, item.caption);
}

// Applies the rules in list order, each seeing what the previous ones wrote: a SeVazio rule after
// a Limpa on the same field finds it empty and applies. A rule is skipped when Codigo is in its
// exceto list or its quando condition fails.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaCampos(const QList<TCampoModalidade>& Campos,
                                                      const QString& Codigo)
{
    if (!Editando(Linha()))
        return;
    for (const TCampoModalidade& c : Campos) {
        if (c.exceto.contains(Codigo))
            continue;
        if (c.quando == TQuandoCampo::Novo && !Novo())
            continue;
        if (c.quando == TQuandoCampo::Alterando && Linha().State() != db::DataSetState::Edit)
            continue;
        db::Field& f = Linha().FieldByName(c.campo);
        if (c.quando == TQuandoCampo::SeVazio && !f.IsNull() && !f.AsString().isEmpty())
            continue;
        // valor is the text compared here and also the text Define writes, so SeIgual changes
        // something only with Limpa or Esvazia.
        if (c.quando == TQuandoCampo::SeIgual && f.AsString() != c.valor)
            continue;
        switch (c.efeito) {
        case TEfeitoCampo::Define:
            f.SetAsString(c.valor);
            break;
        case TEfeitoCampo::Limpa:
            f.Clear();
            break;
        case TEfeitoCampo::Esvazia:
            f.SetAsString(QString());
            break;
        }
    }
}

// Takes the first bank code found in this order: the saved modality row, the supplier's record,
// the supplier's active account with the lowest id. It reads the stored tables, so a bank changed
// on screen but not yet saved is not considered.
void TF_Titulo_Pagar_Detalhe_Modalidade::RestauraBancoFavorecido()
{
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(
        u"SELECT COALESCE("
        u"(SELECT M.CODIGO_BANCO_FORNECEDOR FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE M "
        u"WHERE M.SEQUENCIAL_TITULO_PAGAR = :titulo AND M.ID_TITULO_PAGAR_MODALIDADE = :titulo_modalidade), "
        u"(SELECT F.CODIGO_BANCO FROM KORDA_FIN.TITULO_PAGAR T JOIN KORDA_MAT.FORNECEDOR F "
        u"ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR WHERE T.SEQUENCIAL_TITULO_PAGAR = :titulo), "
        u"(SELECT C.CODIGO_BANCO FROM KORDA_FIN.CONTA_CORRENTE_ENTIDADE C WHERE C.ID_CONTA_CORRENTE_ENTIDADE "
        u"= "
        u"(SELECT MIN(C2.ID_CONTA_CORRENTE_ENTIDADE) FROM KORDA_FIN.TITULO_PAGAR T2 "
        u"JOIN KORDA_MAT.FORNECEDOR F2 ON F2.CODIGO_FORNECEDOR = T2.CODIGO_FORNECEDOR "
        u"JOIN KORDA_FIN.CONTA_CORRENTE_ENTIDADE C2 ON C2.ID_ENTIDADE = F2.ID_ENTIDADE AND C2.ATIVA = 1 "
        u"WHERE T2.SEQUENCIAL_TITULO_PAGAR = :titulo))) CODIGO_BANCO FROM DUAL"_s);
    q.ParamByName(u"titulo"_s).SetAsString(Campo("SEQUENCIAL_TITULO_PAGAR").AsString());
    q.ParamByName(u"titulo_modalidade"_s).SetAsString(Campo("ID_TITULO_PAGAR_MODALIDADE").AsString());
    q.Open();
    const rtl::Variant banco = q.FieldByName(u"CODIGO_BANCO"_s).Value();
    // Nothing found leaves the payee bank as it is.
    if (q.IsEmpty() || banco.isNull())
        return;
    // The code and the bank's name are separate fields of the row, so both are written to keep
    // them in agreement.
    Campo("CODIGO_BANCO_FORNECEDOR").SetValue(banco);
    Campo("BANCO_CREDITO")
        .SetValue(BuscaValorCampo(u"KORDA_FIN.BANCO"_s, u"NOME"_s, u"CODIGO_BANCO"_s, QString(), banco));
}

// The messages a choice gives; the choice stands after each.
void TF_Titulo_Pagar_Detalhe_Modalidade::ChecaItem(const TBancoModalidade& Banco, const TItemModalidade& Item)
{
    // Zero in exigeBanco means any bank will do. Otherwise a different payee bank is reported and
    // then replaced: with exigeBanco 33 and a payee bank of 1, the field becomes 33 once the
    // message is closed.
    if (Item.exigeBanco > 0 && Campo("CODIGO_BANCO_FORNECEDOR").AsInteger() != Item.exigeBanco) {
        ui::MessageBox(Banco.avisoBanco, Banco.tituloAvisoBanco, ui::MB_OK | ui::MB_ICONINFORMATION);
        Campo("CODIGO_BANCO_FORNECEDOR").SetAsInteger(Item.exigeBanco);
    }
    // Reads the title's note, not a field of the modality row. It only warns; neither the note nor
    // the choice is changed.
    if (Item.semObservacao && !Titulo().FieldByName(u"OBSERVACAO_PAGFOR"_s).AsString().isEmpty())
        ui::MessageDlg(u"Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada "
                       u"não permite o envio.\r\nPor Favor verificar."_s,
                       ui::mtWarning, ui::mbOK);
}
