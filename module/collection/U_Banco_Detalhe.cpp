// The bank editor: its header, the electronic-payment and cheque tabs, the
// statement mapping and the financial products; the barcode types are in
// U_Banco_Detalhe_TipoCodBar.cpp.
#include "module/collection/U_Banco_Detalhe.h"

#include "module/collection/U_Banco.h"
#include "module/collection/U_Banco_Apoio.h"
#include "module/collection/U_Banco_Detalhe_Extrato_Bancario.h"
#include "module/collection/U_Detalhe_Banco_Cheque.h"
#include "module/collection/U_TipoCodBar.h"
#include "module/framework/C_MenuGrade.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

TF_Banco_Detalhe* F_Banco_Detalhe = nullptr;

namespace u_banco_detalhe {

QToolButton* Botao(QWidget* dono, const char* nome, const QString& caption)
{
    auto* b = new QToolButton(dono);
    b->setObjectName(QString::fromUtf8(nome));
    b->setText(caption);
    return b;
}

// A captioned edit on the next line of a grid layout.
ui::DataEdit* Linha(QGridLayout* g, const QString& caption, ui::DataEdit* e)
{
    const int linha = g->rowCount();
    g->addWidget(new QLabel(caption, e->parentWidget()), linha, 0);
    g->addWidget(e, linha, 1);
    return e;
}

} // namespace u_banco_detalhe

TF_Banco_Detalhe::TF_Banco_Detalhe(TF_Banco& Lista)
    : TF_DetailGrid2(&Lista)
    , m_lista(Lista)
{
    setObjectName(u"F_Banco_Detalhe"_s);
    setWindowTitle(u"Detalhes do Banco"_s);
    resize(720, 520);
    CriaConsultas();
    auto* coluna = new QVBoxLayout(Panel_Client);
    CriaCabecalho();
    PageControl1 = new ui::PageControl(Panel_Client);
    PageControl1->setObjectName(u"PageControl1"_s);
    coluna->addWidget(PageControl1, 1);
    CriaPagamento();
    CriaCheque();
    CriaTiposCodBar();
    CriaExtrato();
    CriaProdutos();
    // The statement mapping is what the first look at a bank is for; later
    // the editor keeps the tab last used.
    PageControl1->setActivePage(TabExtrato);
    FirstTabField = DBEdit1;
    m_tipoCodBar = new TF_TipoCodBar(*this);
    F_TipoCodBar = m_tipoCodBar;
    m_extrato = new TF_Banco_Detalhe_Extrato_Bancario(*this);
    F_Banco_Detalhe_Extrato_Bancario = m_extrato;
}

TF_Banco_Detalhe::~TF_Banco_Detalhe()
{
    delete std::exchange(m_tipoCodBar, nullptr);
    F_TipoCodBar = nullptr;
    delete std::exchange(m_extrato, nullptr);
    F_Banco_Detalhe_Extrato_Bancario = nullptr;
    // The grids list data sources that are members, which go before the
    // widget's children.
    for (ui::DataGrid** g : {&DBGrid1, &DBGrid2, &DBGrid3})
        delete std::exchange(*g, nullptr);
    if (F_Banco_Detalhe == this)
        F_Banco_Detalhe = nullptr;
}

void TF_Banco_Detalhe::CriaConsultas()
{
    db::Database* banco = &DataModule_Library->Database1;

    Q_TipoCodBar.Name = u"Q_TipoCodBar"_s;
    Q_TipoCodBar.SetDatabase(banco);
    Q_TipoCodBar.SQL.SetText(u"SELECT t.* --PRG# 3467\n"
                             u"  FROM KORDA_FIN.TIPO_CODBAR t\n"
                             u" WHERE t.CODIGO_BANCO = :codigo_banco\n"
                             u" ORDER BY t.ID_TIPO_CODBAR"_s);
    Q_TipoCodBar.SetCachedUpdates(true);
    Upd_TipoCodBar.InsertSQL.SetText(
        u"INSERT INTO KORDA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO)\n"
        u"VALUES (:ID_TIPO_CODBAR, :CODIGO_BANCO, :DESCRICAO, :CODIGO_BARRA_PADRAO)"_s);
    Upd_TipoCodBar.ModifySQL.SetText(
        u"UPDATE KORDA_FIN.TIPO_CODBAR SET ID_TIPO_CODBAR = :ID_TIPO_CODBAR, CODIGO_BANCO = :CODIGO_BANCO,\n"
        u"  DESCRICAO = :DESCRICAO, CODIGO_BARRA_PADRAO = :CODIGO_BARRA_PADRAO\n"
        u" WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"_s);
    Upd_TipoCodBar.DeleteSQL.SetText(
        u"DELETE FROM KORDA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :OLD_ID_TIPO_CODBAR"_s);
    Q_TipoCodBar.SetUpdateObject(&Upd_TipoCodBar);
    Q_TipoCodBar.ParamByName(u"codigo_banco"_s).SetDataType(db::FieldType::Float);
    Q_TipoCodBar.AfterInsert = [this](db::Dataset& d) { Q_TipoCodBarAfterInsert(d); };
    Q_TipoCodBar.BeforePost = [this](db::Dataset& d) { Q_TipoCodBarBeforePost(d); };
    DS_TipoCodBar.SetDataSet(&Q_TipoCodBar);

    Q_HistConcBanco.Name = u"Q_HistConcBanco"_s;
    Q_HistConcBanco.SetDatabase(banco);
    Q_HistConcBanco.SQL.SetText(
        u"SELECT H.ID_HISTOR_CONCILIACAO_EXTRATO, H.CODIGO_BANCO, H.HISTORICO_CORRESPONDENTE,\n"
        u"       H.CODIGO_HISTORICO_BANCARIO, H.CODIGO_HISTORICO_BANCARIO_DEB, H.ATUALIZA_EXTRATO,\n"
        u"       H.FORMA_BUSCA_HIST_BANCARIO, HC.DESCRICAO DESC_HIST_CRE, HD.DESCRICAO DESC_HIST_DEB\n"
        u"  FROM KORDA_FIN.HISTORICO_CONCILIACAO_EXTRATO H, KORDA_FIN.HISTORICO_BANCARIO HC,\n"
        u"       KORDA_FIN.HISTORICO_BANCARIO HD\n"
        u" WHERE HC.CODIGO_HISTORICO_BANCARIO(+) = H.CODIGO_HISTORICO_BANCARIO\n"
        u"   AND HD.CODIGO_HISTORICO_BANCARIO(+) = H.CODIGO_HISTORICO_BANCARIO_DEB\n"
        u"   AND H.CODIGO_BANCO = :CODIGO_BANCO\n"
        u" ORDER BY H.ID_HISTOR_CONCILIACAO_EXTRATO"_s);
    Q_HistConcBanco.SetCachedUpdates(true);
    Upd_HistConcBanco.InsertSQL.SetText(
        u"INSERT INTO KORDA_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO, CODIGO_BANCO,\n"
        u"  HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, CODIGO_HISTORICO_BANCARIO_DEB,\n"
        u"  ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO)\n"
        u"VALUES (:ID_HISTOR_CONCILIACAO_EXTRATO, :CODIGO_BANCO, :HISTORICO_CORRESPONDENTE,\n"
        u"  :CODIGO_HISTORICO_BANCARIO, :CODIGO_HISTORICO_BANCARIO_DEB, :ATUALIZA_EXTRATO,\n"
        u"  :FORMA_BUSCA_HIST_BANCARIO)"_s);
    Upd_HistConcBanco.ModifySQL.SetText(
        u"UPDATE KORDA_FIN.HISTORICO_CONCILIACAO_EXTRATO SET CODIGO_BANCO = :CODIGO_BANCO,\n"
        u"  HISTORICO_CORRESPONDENTE = :HISTORICO_CORRESPONDENTE,\n"
        u"  CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,\n"
        u"  CODIGO_HISTORICO_BANCARIO_DEB = :CODIGO_HISTORICO_BANCARIO_DEB,\n"
        u"  ATUALIZA_EXTRATO = :ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO = :FORMA_BUSCA_HIST_BANCARIO\n"
        u" WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO"_s);
    Upd_HistConcBanco.DeleteSQL.SetText(
        u"DELETE FROM KORDA_FIN.HISTORICO_CONCILIACAO_EXTRATO\n"
        u" WHERE ID_HISTOR_CONCILIACAO_EXTRATO = :OLD_ID_HISTOR_CONCILIACAO_EXTRATO"_s);
    Q_HistConcBanco.SetUpdateObject(&Upd_HistConcBanco);
    Q_HistConcBanco.ParamByName(u"CODIGO_BANCO"_s).SetDataType(db::FieldType::Float);
    Q_HistConcBanco.AfterInsert = [this](db::Dataset& d) { Q_HistConcBancoAfterInsert(d); };
    Q_HistConcBanco.BeforePost = [this](db::Dataset& d) { Q_HistConcBancoBeforePost(d); };
    DS_HistConcBanco.SetDataSet(&Q_HistConcBanco);

    Q_ProdutoFinanceiro.Name = u"Q_ProdutoFinanceiro"_s;
    Q_ProdutoFinanceiro.SetDatabase(banco);
    Q_ProdutoFinanceiro.SQL.SetText(
        u"SELECT BP.ID_BANCO_PRODUTO_FINANCEIRO, BP.ID_PRODUTO_FINANCEIRO, BP.CODIGO_BANCO, P.DESCRICAO\n"
        u"  FROM KORDA_FIN.BANCO_PRODUTO_FINANCEIRO BP, KORDA_FIN.PRODUTO_FINANCEIRO P\n"
        u" WHERE P.ID_PRODUTO_FINANCEIRO = BP.ID_PRODUTO_FINANCEIRO\n"
        u"   AND BP.CODIGO_BANCO = :CODIGO_BANCO\n"
        u" ORDER BY BP.ID_PRODUTO_FINANCEIRO"_s);
    Q_ProdutoFinanceiro.SetCachedUpdates(true);
    Upd_BancoProdutoFinanceiro.InsertSQL.SetText(
        u"INSERT INTO KORDA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, "
        u"ID_PRODUTO_FINANCEIRO,\n"
        u"  CODIGO_BANCO)\n"
        u"VALUES (:ID_BANCO_PRODUTO_FINANCEIRO, :ID_PRODUTO_FINANCEIRO, :CODIGO_BANCO)"_s);
    Upd_BancoProdutoFinanceiro.DeleteSQL.SetText(
        u"DELETE FROM KORDA_FIN.BANCO_PRODUTO_FINANCEIRO\n"
        u" WHERE ID_BANCO_PRODUTO_FINANCEIRO = :OLD_ID_BANCO_PRODUTO_FINANCEIRO"_s);
    Q_ProdutoFinanceiro.SetUpdateObject(&Upd_BancoProdutoFinanceiro);
    Q_ProdutoFinanceiro.ParamByName(u"CODIGO_BANCO"_s).SetDataType(db::FieldType::Float);
    Q_ProdutoFinanceiro.AfterInsert = [this](db::Dataset& d) {
        d.FieldByName(u"ID_BANCO_PRODUTO_FINANCEIRO"_s)
            .SetAsFloat(ProximoSequencial(u"KORDA_FIN.SQ_BANCO_PRODUTO_FINANCEIRO"_s));
        d.FieldByName(u"CODIGO_BANCO"_s).SetValue(m_lista.Q_Banco.FieldByName(u"CODIGO_BANCO"_s).Value());
    };
    DS_ProdutoFinanceiro.SetDataSet(&Q_ProdutoFinanceiro);
}

void TF_Banco_Detalhe::CriaCabecalho()
{
    db::DataSource* ds = &m_lista.DS_Banco;
    auto* cabecalho = new QWidget(Panel_Client);
    cabecalho->setObjectName(u"Panel1"_s);
    auto* g = new QGridLayout(cabecalho);
    g->addWidget(new QLabel(u"Banco"_s, cabecalho), 0, 0);
    DBEdit1 = banco_apoio::EditCampo(cabecalho, "DBEdit1", ds, "CODIGO_BANCO");
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(new QLabel(u"Nome"_s, cabecalho), 0, 2);
    DBEdit2 = banco_apoio::EditCampo(cabecalho, "DBEdit2", ds, "NOME");
    g->addWidget(DBEdit2, 0, 3);
    g->addWidget(new QLabel(u"Página Web"_s, cabecalho), 1, 0);
    DBEdit3 = banco_apoio::EditCampo(cabecalho, "DBEdit3", ds, "HOME_PAGE");
    g->addWidget(DBEdit3, 1, 1, 1, 3);
    DBCheckBox1 = banco_apoio::CheckCampo(cabecalho, "DBCheckBox1", u"Banco Correspondente"_s, ds,
                                          "BANCO_CORRESPONDENTE");
    g->addWidget(DBCheckBox1, 2, 1, 1, 3);
    g->setColumnStretch(3, 1);
    Panel_Client->layout()->addWidget(cabecalho);
    ui::events(DBEdit1).OnExit = [this](QObject* s) { DBEdit1Exit(s); };
}

void TF_Banco_Detalhe::CriaPagamento()
{
    db::DataSource* ds = &m_lista.DS_Banco;
    TabPagamento = ui::create<QWidget>(PageControl1, u"TabPagamento"_s);
    PageControl1->addPage(TabPagamento, u"Pagamento Eletrônico"_s);
    auto* g = new QGridLayout(TabPagamento);
    using banco_apoio::EditCampo;
    using u_banco_detalhe::Linha;
    edtRemessa = Linha(g, u"Gera Remessa"_s,
                       EditCampo(TabPagamento, "edtRemessa", ds, "REMESSA_PAGAMENTO_ELETRONICO"));
    edtRetorno = Linha(g, u"Processa Retorno"_s,
                       EditCampo(TabPagamento, "edtRetorno", ds, "RETORNO_PAGAMENTO_ELETRONICO"));
    const int linha = g->rowCount();
    g->addWidget(new QLabel(u"Leiaute"_s, TabPagamento), linha, 0);
    cbLeiaute = ui::create<ui::DataComboBox>(TabPagamento, u"cbLeiaute"_s);
    cbLeiaute->setItems({u"CNAB 240"_s, u"CNAB 320"_s, u"CNAB 400"_s, u"CNAB 500"_s, u"CNAB 600"_s});
    cbLeiaute->setDataSource(ds);
    cbLeiaute->setDataField(u"LEIAUTE_PAGFOR"_s);
    g->addWidget(cbLeiaute, linha, 1);
    edtCodigoISPB = Linha(g, u"Codigo ISPB"_s, EditCampo(TabPagamento, "edtCodigoISPB", ds, "CODIGO_ISPB"));
    edtVersaoLeiaute =
        Linha(g, u"Versão Layout Arquivo"_s,
              EditCampo(TabPagamento, "edtVersaoLeiaute", ds, "VERSAO_LEIAUTE_ARQUIVO_PAGFOR"));
    edtDensidade = Linha(g, u"Densidade Gravação Remessa"_s,
                         EditCampo(TabPagamento, "edtDensidade", ds, "DENSIDADE_GRAVACAO_PAGFOR"));
    edtNumeroInicialRemessa =
        Linha(g, u"Número Inícial Remessa"_s,
              EditCampo(TabPagamento, "edtNumeroInicialRemessa", ds, "NUMERO_INICIAL_REMESSA_PAGFOR"));
    g->setRowStretch(g->rowCount(), 1);
    g->setColumnStretch(2, 1);
    for (ui::DataEdit* e : {edtRemessa, edtRetorno, edtVersaoLeiaute, edtDensidade})
        e->setCharCase(ui::CharCase::ecLowerCase);
    edtVersaoLeiaute->setMaxLength(3);
    edtDensidade->setMaxLength(5);
    edtNumeroInicialRemessa->setMaxLength(5);
    edtNumeroInicialRemessa->setCharCase(ui::CharCase::ecUpperCase);
    ui::events(edtCodigoISPB).OnKeyPress = [this](QObject* s, QChar& k) { edtCodigoISPBKeyPress(s, k); };
    // Once it holds text the code takes at most its eight digits.
    ui::events(edtCodigoISPB).OnChange = [this](QObject*) {
        if (!edtCodigoISPB->text().isEmpty())
            edtCodigoISPB->setMaxLength(8);
    };
}

void TF_Banco_Detalhe::edtCodigoISPBKeyPress(QObject*, QChar& Key)
{
    if (!(Key >= u'0' && Key <= u'9') && Key != QChar(8))
        Key = QChar();
}

void TF_Banco_Detalhe::CriaCheque()
{
    db::DataSource* ds = &m_lista.DS_Banco;
    TabCheque = ui::create<QWidget>(PageControl1, u"TabCheque"_s);
    PageControl1->addPage(TabCheque, u"Cheque"_s);
    auto* coluna = new QVBoxLayout(TabCheque);
    // The cheque as it is printed, with a button at each item.
    auto* cheque = ui::create<QFrame>(TabCheque, u"pnlCheque"_s);
    cheque->setFrameShape(QFrame::Box);
    auto* g = new QGridLayout(cheque);
    using u_banco_detalhe::Botao;
    btValor = Botao(cheque, "btValor", u"&R$ 1.234,78"_s);
    g->addWidget(btValor, 0, 3, Qt::AlignRight);
    g->addWidget(new QLabel(u"Pague por este cheque"_s, cheque), 1, 0);
    btExtenso = Botao(cheque, "btExtenso", u"(&Hum mil, Duzentos e trinta e quatro reais e Setenta e "_s);
    g->addWidget(btExtenso, 1, 1, 1, 3);
    btExtenso2 = Botao(cheque, "btExtenso2", u"&Oito Centavos)"_s + QString(81, u'*'));
    g->addWidget(btExtenso2, 2, 0, 1, 4);
    g->addWidget(new QLabel(u"Nominal a"_s, cheque), 3, 0);
    btNominal = Botao(cheque, "btNominal", u"No&me da Empresa"_s);
    g->addWidget(btNominal, 3, 1, 1, 3, Qt::AlignLeft);
    btData = Botao(cheque, "btData", u"C&idade, Dia de Mês "_s);
    g->addWidget(btData, 4, 2, Qt::AlignRight);
    btAno = Botao(cheque, "btAno", u"&Ano"_s);
    g->addWidget(btAno, 4, 3, Qt::AlignLeft);
    btVencimento = Botao(cheque, "btVencimento", u"&Vencimento"_s);
    g->addWidget(btVencimento, 5, 0, Qt::AlignLeft);
    g->addWidget(new QLabel(u"________________________________"_s, cheque), 5, 2, 1, 2, Qt::AlignRight);
    g->addWidget(new QLabel(u"Assinatura"_s, cheque), 6, 2, 1, 2, Qt::AlignRight);
    coluna->addWidget(cheque);
    QToolButton* const botoes[] = {btValor, btExtenso, btExtenso2, btNominal, btData, btAno, btVencimento};
    for (int i = 0; i < 7; ++i)
        LigaClique(botoes[i], [this, i](QObject*) { AbreDialogoCheque(i); });

    auto* folha = new QWidget(TabCheque);
    auto* f = new QGridLayout(folha);
    using banco_apoio::EditCampo;
    const auto campo = [&](int col, const QString& caption, const char* nome, const char* field) {
        f->addWidget(new QLabel(caption, folha), 0, col);
        auto* e = EditCampo(folha, nome, ds, field);
        f->addWidget(e, 1, col);
        return e;
    };
    edtQuantidadeCheques = campo(0, u"Quantidade Cheques"_s, "edtQuantidadeCheques", "QUANTIDADE_CHEQUES");
    edtQuantidadeLinhas = campo(1, u"Quantidade Linhas"_s, "edtQuantidadeLinhas", "QUANTIDADE_LINHAS");
    edtLargura = campo(2, u"Largura"_s, "edtLargura", "LARGURA");
    edtDigitoImpressora = campo(3, u"Digito Impressora"_s, "edtDigitoImpressora", "DIGITO_IMPRESSORA_CHEQUE");
    for (ui::DataEdit* e : {edtQuantidadeCheques, edtQuantidadeLinhas, edtLargura})
        e->setValidator(new QIntValidator(0, 999, e));
    coluna->addWidget(folha);
    coluna->addStretch(1);
}

void TF_Banco_Detalhe::AbreDialogoCheque(int Item)
{
    AbreDetalheBancoCheque(static_cast<TItemCheque>(Item), *this, m_lista.DS_Banco);
}

void TF_Banco_Detalhe::CriaExtrato()
{
    TabExtrato = ui::create<QWidget>(PageControl1, u"TabExtrato"_s);
    PageControl1->addPage(TabExtrato, u"Extrato Bancário"_s);
    auto* coluna = new QVBoxLayout(TabExtrato);
    auto* barra = new QHBoxLayout;
    using u_banco_detalhe::Botao;
    bt_AdicionaExtrato = Botao(TabExtrato, "bt_AdicionaExtrato", u"&Adiciona"_s);
    bt_ModificaExtrato = Botao(TabExtrato, "bt_ModificaExtrato", u"&Modifica"_s);
    bt_ExcluiExtrato = Botao(TabExtrato, "bt_ExcluiExtrato", u"&Exclui"_s);
    for (QToolButton* b : {bt_AdicionaExtrato, bt_ModificaExtrato, bt_ExcluiExtrato})
        barra->addWidget(b);
    barra->addStretch(1);
    coluna->addLayout(barra);
    DBGrid2 = new ui::DataGrid(TabExtrato);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    const std::pair<const char16_t*, const char16_t*> colunas[] = {
        {u"HISTORICO_CORRESPONDENTE", u"Descrição Extrato"},
        {u"CODIGO_HISTORICO_BANCARIO", u"Histórico Crédito"},
        {u"DESC_HIST_CRE", u"Descrição"},
        {u"CODIGO_HISTORICO_BANCARIO_DEB", u"Histórico Débito"},
        {u"DESC_HIST_DEB", u"Descrição"},
        {u"FORMA_BUSCA_HIST_BANCARIO", u"Forma Busca"},
        {u"ATUALIZA_EXTRATO", u"Atualiza Extrato"}};
    for (const auto& [campo, caption] : colunas) {
        const int i = DBGrid2->addColumn(QString::fromUtf16(campo), QString::fromUtf16(caption));
        DBGrid2->Columns(i).ReadOnly = true;
    }
    DBGrid2->applyColumns();
    DBGrid2->setDataSource(&DS_HistConcBanco);
    DBGrid2->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    coluna->addWidget(DBGrid2, 1);
    const std::tuple<const char*, const char*, QKeySequence, QToolButton*> itens[] = {
        {"Adiciona2", "Adiciona", QKeySequence(Qt::Key_Insert), bt_AdicionaExtrato},
        {"Modifica2", "Modifica", QKeySequence(Qt::ALT | Qt::Key_Return), bt_ModificaExtrato},
        {"Exclui2", "Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), bt_ExcluiExtrato}};
    for (const auto& [nome, caption, atalho, botao] : itens) {
        QAction* a = AdicionaItemGrade(DBGrid2, QString::fromUtf8(nome), QString::fromUtf8(caption), atalho);
        LigaClique(a, [b = botao](QObject*) { b->click(); });
    }
    LigaClique(bt_AdicionaExtrato, [this](QObject* s) { bt_AdicionaExtratoClick(s); });
    LigaClique(bt_ModificaExtrato, [this](QObject* s) { bt_ModificaExtratoClick(s); });
    LigaClique(bt_ExcluiExtrato, [this](QObject* s) { bt_ExcluiExtratoClick(s); });
    DBGrid2->OnDblClick = [this](ui::DataGrid*) { bt_ModificaExtrato->click(); };
    DBGrid2->OnTitleClick = [this](ui::DataGrid*, int c) {
        OrdenaGridPorColuna(Q_HistConcBanco, DBGrid2->Columns(c).FieldName);
    };
}

void TF_Banco_Detalhe::CriaProdutos()
{
    TabProdutos = ui::create<QWidget>(PageControl1, u"TabProdutos"_s);
    PageControl1->addPage(TabProdutos, u"Produtos Financeiros"_s);
    auto* coluna = new QVBoxLayout(TabProdutos);
    auto* barra = new QHBoxLayout;
    bt_AdicionaProduto = u_banco_detalhe::Botao(TabProdutos, "bt_AdicionaProduto", u"Adiciona"_s);
    bt_ExcluiProduto = u_banco_detalhe::Botao(TabProdutos, "bt_ExcluiProduto", u"Exclui"_s);
    barra->addWidget(bt_AdicionaProduto);
    barra->addWidget(bt_ExcluiProduto);
    barra->addStretch(1);
    coluna->addLayout(barra);
    DBGrid3 = new ui::DataGrid(TabProdutos);
    DBGrid3->setObjectName(u"DBGrid3"_s);
    for (const auto& [campo, caption] :
         {std::pair{u"ID_PRODUTO_FINANCEIRO", u"Código"}, std::pair{u"DESCRICAO", u"Descrição"}}) {
        const int i = DBGrid3->addColumn(QString::fromUtf16(campo), QString::fromUtf16(caption));
        DBGrid3->Columns(i).ReadOnly = true;
    }
    DBGrid3->applyColumns();
    DBGrid3->setDataSource(&DS_ProdutoFinanceiro);
    DBGrid3->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    coluna->addWidget(DBGrid3, 1);
    LigaClique(bt_AdicionaProduto, [this](QObject* s) { bt_AdicionaProdutoClick(s); });
    LigaClique(bt_ExcluiProduto, [this](QObject* s) { bt_ExcluiProdutoClick(s); });
}

bool TF_Banco_Detalhe::BancoHomologado(const rtl::Variant& CodigoBanco)
{
    const auto q = banco_apoio::Consulta(
        u"SELECT COUNT(1) QTDE\n"
        u"  FROM KORDA_FIN.CONTA_CORRENTE C, KORDA_FIN.AGENCIA A\n"
        u" WHERE A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
        u"   AND A.CODIGO_BANCO = :CODIGO_BANCO\n"
        u"   AND (EXISTS (SELECT 1 FROM KORDA_FIN.HOMOLOGACAO_BOLETO H\n"
        u"                 WHERE H.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE)\n"
        u"        OR EXISTS (SELECT 1 FROM KORDA_FIN.CONTA_CORRENTE X, KORDA_FIN.HOMOLOGACAO_BOLETO H\n"
        u"                    WHERE X.SEQ_CONTA_CORRESPONDENTE = C.SEQUENCIAL_CONTA_CORRENTE\n"
        u"                      AND H.SEQUENCIAL_CONTA_CORRENTE = X.SEQUENCIAL_CONTA_CORRENTE))"_s,
        {{"CODIGO_BANCO", CodigoBanco}});
    return q->Fields(0).AsFloat() > 0;
}

void TF_Banco_Detalhe::FormShow(QObject* Sender)
{
    TF_DetailGrid2::FormShow(Sender);
    ReabreDetalhes();
    db::Query& b = m_lista.Q_Banco;
    const bool livre =
        b.State() == db::DataSetState::Insert || !BancoHomologado(b.FieldByName(u"CODIGO_BANCO"_s).Value());
    for (ui::DataEdit* e : {DBEdit1, DBEdit2}) {
        e->setReadOnly(!livre);
        ui::setControlColor(e, livre ? ui::clWindow : ui::clMenu);
    }
    DBCheckBox1->setEnabled(livre);
}

void TF_Banco_Detalhe::ReabreDetalhes()
{
    const rtl::Variant codigo = m_lista.Q_Banco.FieldByName(u"CODIGO_BANCO"_s).Value();
    Q_TipoCodBar.Close();
    Q_TipoCodBar.ParamByName(u"codigo_banco"_s).SetValue(codigo);
    Q_TipoCodBar.Open();
    Q_ProdutoFinanceiro.Close();
    Q_ProdutoFinanceiro.ParamByName(u"CODIGO_BANCO"_s).SetValue(codigo);
    Q_ProdutoFinanceiro.Open();
    Q_HistConcBanco.Close();
    Q_HistConcBanco.ParamByName(u"CODIGO_BANCO"_s).SetValue(codigo);
    Q_HistConcBanco.Open();
}

void TF_Banco_Detalhe::DBEdit1Exit(QObject*)
{
    db::Query& b = m_lista.Q_Banco;
    if (!banco_apoio::Editando(b))
        return;
    const rtl::Variant codigo = b.FieldByName(u"CODIGO_BANCO"_s).Value();
    b.FieldByName(u"NOME"_s).SetValue(
        BuscaValorCampo(u"KORDA_FIN.BANCO"_s, u"NOME"_s, u"CODIGO_BANCO"_s, {}, codigo));
    b.FieldByName(u"HOME_PAGE"_s)
        .SetValue(BuscaValorCampo(u"KORDA_FIN.BANCO"_s, u"HOME_PAGE"_s, u"CODIGO_BANCO"_s, {}, codigo));
}

void TF_Banco_Detalhe::GravaEEdita()
{
    db::Query& b = m_lista.Q_Banco;
    if (banco_apoio::Editando(b))
        Grava();
    if (b.State() == db::DataSetState::Browse)
        b.Edit();
}

// Statement mapping.

void TF_Banco_Detalhe::bt_AdicionaExtratoClick(QObject*)
{
    GravaEEdita();
    m_extrato->NovoRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::bt_ModificaExtratoClick(QObject*)
{
    GravaEEdita();
    if (Q_HistConcBanco.Active() && !Q_HistConcBanco.IsEmpty())
        m_extrato->AlteraRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::bt_ExcluiExtratoClick(QObject*)
{
    GravaEEdita();
    if (Q_HistConcBanco.Active() && !Q_HistConcBanco.IsEmpty())
        m_extrato->ExcluiRegistro(Q_HistConcBanco);
}

void TF_Banco_Detalhe::Q_HistConcBancoAfterInsert(db::Dataset& d)
{
    d.FieldByName(u"ID_HISTOR_CONCILIACAO_EXTRATO"_s)
        .SetAsFloat(ProximoSequencial(u"KORDA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO"_s));
    d.FieldByName(u"CODIGO_BANCO"_s).SetValue(m_lista.Q_Banco.FieldByName(u"CODIGO_BANCO"_s).Value());
    d.FieldByName(u"ATUALIZA_EXTRATO"_s).SetAsInteger(1);
    d.FieldByName(u"FORMA_BUSCA_HIST_BANCARIO"_s).SetAsInteger(0);
}

void TF_Banco_Detalhe::Q_HistConcBancoBeforePost(db::Dataset& d)
{
    if (d.FieldByName(u"HISTORICO_CORRESPONDENTE"_s).AsString().trimmed().isEmpty()) {
        banco_apoio::Informacao(u"Campo descrição precisa ser preenchido."_s);
        if (m_extrato)
            banco_apoio::Foca(m_extrato->DBEdit1);
        rtl::Abort();
    }
}

// Financial products.

void TF_Banco_Detalhe::bt_AdicionaProdutoClick(QObject*)
{
    GravaEEdita();
    const rtl::Variant codigo = m_lista.Q_Banco.FieldByName(u"CODIGO_BANCO"_s).Value();
    F_PesquisaGlobal5->Valores = {{u"CODIGO_BANCO"_s, codigo}};
    const rtl::Variant produto = F_PesquisaGlobal5->Open(
        u"SELECT P.ID_PRODUTO_FINANCEIRO \"Código\", P.DESCRICAO \"Descrição\"\n"
        u"  FROM KORDA_FIN.PRODUTO_FINANCEIRO P\n"
        u" WHERE NOT EXISTS (SELECT 1 FROM KORDA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
        u"                    WHERE BP.ID_PRODUTO_FINANCEIRO = P.ID_PRODUTO_FINANCEIRO\n"
        u"                      AND BP.CODIGO_BANCO = :CODIGO_BANCO)"_s,
        1, 2, 3, pgWordSearch, u"Descrição"_s);
    if (produto.isNull())
        return;
    const auto descricao = banco_apoio::Consulta(
        u"SELECT DESCRICAO FROM KORDA_FIN.PRODUTO_FINANCEIRO WHERE ID_PRODUTO_FINANCEIRO = :ID"_s,
        {{"ID", produto}});
    Q_ProdutoFinanceiro.Insert();
    try {
        Q_ProdutoFinanceiro.FieldByName(u"ID_PRODUTO_FINANCEIRO"_s).SetValue(produto);
        Q_ProdutoFinanceiro.FieldByName(u"DESCRICAO"_s).SetValue(descricao->Fields(0).Value());
        Q_ProdutoFinanceiro.Post();
        Q_ProdutoFinanceiro.ApplyUpdates();
    } catch (...) {
        if (banco_apoio::Editando(Q_ProdutoFinanceiro))
            Q_ProdutoFinanceiro.Cancel();
        Q_ProdutoFinanceiro.CancelUpdates();
        throw;
    }
    Q_ProdutoFinanceiro.CommitUpdates();
}

void TF_Banco_Detalhe::bt_ExcluiProdutoClick(QObject*)
{
    // With no link listed there is nothing the question could be about.
    if (!Q_ProdutoFinanceiro.Active() || Q_ProdutoFinanceiro.IsEmpty())
        return;
    if (!banco_apoio::Confirma(u"Deseja excluir o registro ?"_s))
        return;
    Q_ProdutoFinanceiro.Delete();
    try {
        Q_ProdutoFinanceiro.ApplyUpdates();
    } catch (...) {
        Q_ProdutoFinanceiro.CancelUpdates();
        throw;
    }
    Q_ProdutoFinanceiro.CommitUpdates();
}
