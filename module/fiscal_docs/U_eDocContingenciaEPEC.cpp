/*
 * Lists the electronic invoices issued with emission form 4 and sends the ticked ones through a
 * document manager, optionally regenerating their data first. The grid works on a query with
 * cached updates, whose SEL column holds the ticks. Transmite turns the ticks into rows of
 * KORDA.CLAUSULA_IN, reopens the manager's own selection and hands over the query; the manager's
 * log is then copied into the progress box. Key list 2 outlives a single send and feeds back into
 * the listing, so documents sent from this window stay visible. The flag _vEnviandoSefaz decides
 * whether cursor moves count as progress.
 */
#include "module/fiscal_docs/U_eDocContingenciaEPEC.h"

#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// Situations P and R are listed by themselves; any other shows up only through key list 2, which
// Transmite fills. A document sent and now in situation 'A' therefore stays in the grid with SEL
// 0, while P, D and R start ticked. The QTD_ columns are window totals over the whole result,
// repeated in each row, so the labels can be read from whichever row is current.
const char* const SqlNota =
    "SELECT CASE WHEN NF.SITUACAO IN ('P', 'D', 'R') THEN 1 ELSE 0 END SEL,\n"
    "       NVL(M.CODIGO, '55') MODELO, NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO,\n"
    "       SUBSTR(KORDA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF'), 1, 100) SITUACAO_NOTA,\n"
    "       SUBSTR(KORDA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,\n"
    "       NF.CATEGORIA, NF.ID_ENTIDADE_DEST, E.CODIGO_ENTIDADE CODIGO_ENTIDADE_DEST, E.NOME NOME_DEST,\n"
    "       NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL,\n"
    "       NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'DD/MM/YYYY') CRIACAO,\n"
    "       NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO,\n"
    "       NF.FORMA_EMISSAO, NF.PESO_BRUTO, E.NOME RAZAO, NF.ARQUIVO_NFE,\n"
    "       SUM(CASE WHEN NF.SITUACAO IN ('R', 'P') THEN 1 ELSE 0 END) OVER () QTD_ERROS,\n"
    "       SUM(CASE WHEN NF.SITUACAO = 'A' THEN 1 ELSE 0 END) OVER () QTD_AUTORIZADOS,\n"
    "       COUNT(*) OVER () QTD_TOTAL\n"
    "  FROM KORDA_NFE.NOTA_FISCAL NF\n"
    "  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD\n"
    "  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"
    " WHERE NF.FORMA_EMISSAO = 4\n"
    "   AND (NF.SITUACAO IN ('P', 'R')\n"
    "        OR NF.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 2))\n"
    " ORDER BY NF.NUMERO_DOCUMENTO";

// The document's data generated again from its origin: the NF-e row, then
// each item of the origin document.
const char* const SqlRegera =
    "BEGIN\n"
    "  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
    "  FOR NOTA IN (SELECT NF.SEQUENCIAL_NOTA, NF.ORIGEM FROM KORDA_NFE.NOTA_FISCAL NF\n"
    "                WHERE NF.ID_NOTA_FISCAL = :P_ID_NOTA_FISCAL) LOOP\n"
    "    KORDA_NFE.PKG_NOTA_FISCAL.GERAR_NFE(NOTA.SEQUENCIAL_NOTA, NOTA.ORIGEM, 1);\n"
    "    FOR ITEM IN (SELECT I.ID_ITEM_SAIDA_PRODUTO ID_ITEM FROM KORDA_VEN.ITEM_SAIDA_PRODUTO I\n"
    "                  WHERE NOTA.ORIGEM = 'F' AND I.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA\n"
    "                 UNION ALL\n"
    "                 SELECT S.SEQUENCIAL_ITEM_NOTA_SERVICO FROM KORDA_MAT.ITEM_NOTA_SERVICO S\n"
    "                  WHERE NOTA.ORIGEM = 'A' AND S.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA\n"
    "                 UNION ALL\n"
    "                 SELECT E.SEQUENCIAL_ITEM_ENTRADA FROM KORDA_MAT.ITEM_ENTRADA E\n"
    "                  WHERE NOTA.ORIGEM = 'ES' AND E.SEQUENCIAL_NOTA_ENTRADA = NOTA.SEQUENCIAL_NOTA\n"
    "                 UNION ALL\n"
    "                 SELECT G.ID_ITEM_ESPECIE_NOTA FROM KORDA_PEC.ITEM_ESPECIE_NOTA G\n"
    "                  WHERE NOTA.ORIGEM IN ('FEA', 'FE') AND G.SEQUENCIAL_NOTA_ENTRADA = "
    "NOTA.SEQUENCIAL_NOTA\n"
    "                 UNION ALL\n"
    "                 SELECT D.ID_ITEM_DESCRICAO_NOTA FROM KORDA_PEC.ITEM_DESCRICAO_NOTA D\n"
    "                  WHERE NOTA.ORIGEM IN ('FEM', 'FE') AND D.SEQUENCIAL_NOTA_ENTRADA = "
    "NOTA.SEQUENCIAL_NOTA\n"
    "                 UNION ALL\n"
    "                 SELECT DI.ID_DEVOLUCAO_CLIENTE_ITEM FROM KORDA_VEN.DEVOLUCAO_CLIENTE_ITEM DI\n"
    "                   JOIN KORDA_VEN.DEVOLUCAO_CLIENTE_NOTA DN\n"
    "                     ON DN.ID_DEVOLUCAO_CLIENTE_NOTA = DI.ID_DEVOLUCAO_CLIENTE_NOTA\n"
    "                   JOIN KORDA_VEN.DEVOLUCAO_CLIENTE DC ON DC.ID_DEVOLUCAO_CLIENTE = "
    "DN.ID_DEVOLUCAO_CLIENTE\n"
    "                  WHERE NOTA.ORIGEM = 'DS' AND DC.SEQUENCIAL_NOTA_ENTRADA = NOTA.SEQUENCIAL_NOTA\n"
    "                 UNION ALL\n"
    "                 SELECT ND.ID_ITEM_NOTA_DEVOLUCAO FROM KORDA_PEC.ITEM_NOTA_DEVOLUCAO ND\n"
    "                   JOIN KORDA_MAT.ENTRADA_NOTA_DEVOLUCAO EN\n"
    "                     ON EN.ID_ENTRADA_NOTA_DEVOLUCAO = ND.ID_ENTRADA_NOTA_DEVOLUCAO\n"
    "                   JOIN KORDA_MAT.NOTA_DEVOLUCAO N ON N.ID_NOTA_DEVOLUCAO = EN.ID_NOTA_DEVOLUCAO\n"
    "                  WHERE NOTA.ORIGEM = 'DE' AND N.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA) LOOP\n"
    "      KORDA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(ITEM.ID_ITEM, NOTA.ORIGEM, 1);\n"
    "    END LOOP;\n"
    "  END LOOP;\n"
    "  COMMIT;\n"
    "  KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
    "EXCEPTION\n"
    "  WHEN OTHERS THEN\n"
    "    KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
    "    RAISE;\n"
    "END;";

} // namespace

// The data source is built from the query's pointer, and members are initialised in the order the
// class declares them, so _Q_Nota must be declared before _DS_Nota.
TF_eDocContingenciaEPEC::TF_eDocContingenciaEPEC(db::Database* database,
                                                 std::shared_ptr<IImplementsEdoc> gerenciador,
                                                 QWidget* AOwner)
    : TF_DetailGrid5(AOwner)
    , _database(database)
    , _gerenciador(std::move(gerenciador))
    , _Q_Nota(std::make_unique<db::Query>(database))
    , _DS_Nota(std::make_unique<db::DataSource>(_Q_Nota.get()))
{
    setObjectName(QStringLiteral("F_eDocContingenciaEPEC"));
    setWindowTitle(QStringLiteral("Documentos EPEC"));
    MostraBotao(B_Novo, false);
    B_Grava->setText(QStringLiteral("&Grava"));
    b_Transmitir = AdicionaBotao(ToolBar1, QStringLiteral("b_Transmitir"), QStringLiteral("&Transmitir"),
                                 QStringLiteral("Transmitir NFe"), 70, 26, B_Grava);
    b_Resolver = AdicionaBotao(ToolBar1, QStringLiteral("b_Resolver"), QStringLiteral("&Resolver"),
                               QStringLiteral("Resolver NFe"), 70, 26, B_Grava);
    b_localiza = AdicionaBotao(ToolBar1, QStringLiteral("b_localiza"), QStringLiteral("&Localiza"),
                               QStringLiteral("Localizar NFe"), 70, 26, B_Grava);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    // Has no handler of its own: it shares B_GravaClick, which sends without regenerating.
    LigaClique(b_Transmitir, [this](QObject* s) { B_GravaClick(s); });
    LigaClique(b_Resolver, [this](QObject* s) { b_ResolverClick(s); });
    LigaClique(b_localiza, [this](QObject* s) { b_localizaClick(s); });

    _Q_Nota->SQL.SetText(QString::fromUtf8(SqlNota));
    // SEL is computed by the query and has no table column behind it, so the ticks can live only
    // in the dataset's cache.
    _Q_Nota->SetCachedUpdates(true);
    // Both handlers are attached before the first Open in FormShow, so that opening already fills
    // the counters.
    _Q_Nota->AfterOpen = [this](db::Dataset&) { Q_NotaAfterOpen(); };
    _Q_Nota->AfterScroll = [this](db::Dataset&) { Q_NotaAfterScroll(); };

    auto* caixa = new QVBoxLayout(Panel_Client);
    auto* contadores = new QHBoxLayout;
    auto rotulo = [&](const QString& nome, const QString& texto) {
        auto* r = ui::create<QLabel>(Panel_Client, nome);
        r->setText(texto);
        contadores->addWidget(r);
    };
    rotulo(QStringLiteral("Label1"), QStringLiteral("Documentos Enviados:"));
    L_Enviados = ui::create<QLabel>(Panel_Client, QStringLiteral("L_Enviados"));
    contadores->addWidget(L_Enviados);
    rotulo(QStringLiteral("Label2"), QStringLiteral("Autorizados:"));
    L_Autorizados = ui::create<QLabel>(Panel_Client, QStringLiteral("L_Autorizados"));
    contadores->addWidget(L_Autorizados);
    rotulo(QStringLiteral("Label3"), QStringLiteral("Com Erro:"));
    L_Erros = ui::create<QLabel>(Panel_Client, QStringLiteral("L_Erros"));
    contadores->addWidget(L_Erros);
    contadores->addStretch(1);
    caixa->addLayout(contadores);

    DBGrid1 = ui::create<ui::DataGrid>(Panel_Client, QStringLiteral("DBGrid1"));
    // SEL must stay the first entry: the loop below makes the columns from index 1 on read-only,
    // and Habilita locks and unlocks column 0 as the tick column.
    const std::pair<const char*, const char*> colunas[] = {
        {"SEL", ""},
        {"MODELO", "Mod."},
        {"ESPECIE", "Esp."},
        {"SERIE", "Serie"},
        {"NUMERO_DOCUMENTO", "Documento"},
        {"ID_NOTA_FISCAL", "Chave"},
        {"MODO", "Modo"},
        {"SITUACAO_NOTA", "Situação"},
        {"CODIGO_ENTIDADE_DEST", "Destinatário"},
        {"NOME_DEST", "Razão Social"},
        {"DATA_EMISSAO", "Emissão"},
        {"DATA_SAIDA_ENTRADA", "Saída/Entrada"},
        {"VALOR_TOTAL", "Valor Total"},
        {"CATEGORIA", "Categoria"},
        {"CRIACAO", "Usuário Criação"},
        {"CHAVE_ACESSO", "Chave de Acesso"},
    };
    for (const auto& [campo, titulo] : colunas)
        DBGrid1->addColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo));
    // Starts at 1 to leave the tick column editable.
    for (int i = 1; i < DBGrid1->ColumnCount(); ++i)
        DBGrid1->Columns(i).ReadOnly = true;
    DBGrid1->applyColumns();
    DBGrid1->setDataSource(_DS_Nota.get());
    caixa->addWidget(DBGrid1, 1);

    auto* marcas = new QHBoxLayout;
    auto botao = [&](const QString& nome, const QString& texto, auto handler) {
        auto* b = ui::create<QPushButton>(Panel_Client, nome);
        b->setText(texto);
        LigaClique(b, handler);
        marcas->addWidget(b);
        return b;
    };
    b_SelecionarTodos = botao(QStringLiteral("b_SelecionarTodos"), QStringLiteral("Selecionar Todos"),
                              [this](QObject* s) { b_SelecionarTodosClick(s); });
    b_DesmarcarTodos = botao(QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Desmarcar Todos"),
                             [this](QObject* s) { b_DesmarcarTodosClick(s); });
    b_InverterSelecao = botao(QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter Seleção"),
                              [this](QObject* s) { b_InverterSelecaoClick(s); });
    marcas->addStretch(1);
    caixa->addLayout(marcas);

    auto* progresso = new QGroupBox(QStringLiteral("Progresso"), Panel_Client);
    auto* caixaProgresso = new QVBoxLayout(progresso);
    RichProgresso = ui::create<QTextEdit>(progresso, QStringLiteral("RichProgresso"));
    RichProgresso->setReadOnly(true);
    caixaProgresso->addWidget(RichProgresso);
    caixa->addWidget(progresso);

    FormCreate();
}

// The data source is a member and dies before the base class deletes the child widgets, so the
// grid has to let go of it here or it would keep a dangling pointer.
TF_eDocContingenciaEPEC::~TF_eDocContingenciaEPEC()
{
    DBGrid1->setDataSource(nullptr);
}

// Emptying list 2 makes a new window start with the P and R documents only, without those sent
// from an earlier one.
void TF_eDocContingenciaEPEC::FormCreate()
{
    _vEnviandoSefaz = false;
    _qtdEnvio = 0;
    LimpaClausulaIn(2);
}

void TF_eDocContingenciaEPEC::FormShow(QObject* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    // Opened on showing rather than in the constructor, so the list is read when the window
    // appears.
    _Q_Nota->Open();
}

// Takes no search criteria; it runs the listing again, which also refreshes the counters through
// Q_NotaAfterOpen.
void TF_eDocContingenciaEPEC::b_localizaClick(QObject*)
{
    _Q_Nota->Close();
    _Q_Nota->Open();
}

void TF_eDocContingenciaEPEC::B_SairClick(QObject* Sender)
{
    TF_DetailGrid5::B_SairClick(Sender);
    close();
}

void TF_eDocContingenciaEPEC::b_SelecionarTodosClick(QObject*)
{
    Marcar(Marca::Todos);
}

void TF_eDocContingenciaEPEC::b_DesmarcarTodosClick(QObject*)
{
    Marcar(Marca::Nenhum);
}

void TF_eDocContingenciaEPEC::b_InverterSelecaoClick(QObject*)
{
    Marcar(Marca::Inverte);
}

// Works in two passes, first collecting the ids and then finding each row again by id, so the
// edits do not depend on where Post leaves the cursor. An id that can no longer be located is
// passed over.
void TF_eDocContingenciaEPEC::Marcar(Marca marca)
{
    db::Query& q = *_Q_Nota;
    if (q.Active()) {
        q.Close();
        q.Open();
    }
    std::vector<rtl::Variant> ids;
    for (q.First(); !q.Eof(); q.Next())
        ids.push_back(q.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value());
    for (const rtl::Variant& id : ids) {
        if (!q.Locate(QStringLiteral("ID_NOTA_FISCAL"), {id}))
            continue;
        db::Field& sel = q.FieldByName(QStringLiteral("SEL"));
        const int valor = marca == Marca::Todos    ? 1
                          : marca == Marca::Nenhum ? 0
                                                   : (sel.AsInteger() == 1 ? 0 : 1);
        // Post puts the new mark into the dataset's cache; nothing is written to the invoice.
        q.Edit();
        sel.SetValue(rtl::Variant(valor));
        q.Post();
    }
    q.First();
}

// The totals are the same in each row, so the current one will do; an empty result has no row to
// carry them and shows "0". The sent count is kept from the last run: after 3 sent and a reload
// with 12 rows the label reads "3 / 12".
void TF_eDocContingenciaEPEC::Q_NotaAfterOpen()
{
    db::Query& q = *_Q_Nota;
    const bool vazia = q.IsEmpty();
    auto total = [&](const char* campo) {
        return vazia ? QStringLiteral("0") : q.FieldByName(QString::fromUtf8(campo)).AsString();
    };
    L_Enviados->setText(QString::number(_qtdEnvio) + QStringLiteral(" / ") + total("QTD_TOTAL"));
    L_Autorizados->setText(total("QTD_AUTORIZADOS"));
    L_Erros->setText(total("QTD_ERROS"));
}

// Progress is measured by cursor moves, since the manager receives this very query. Outside a send
// the flag is down and browsing the grid changes nothing.
void TF_eDocContingenciaEPEC::Q_NotaAfterScroll()
{
    if (!_vEnviandoSefaz)
        return;
    // The cap keeps extra moves, such as a return to the first row, from passing the total: with 3
    // records a fourth move still shows "3 / 3".
    if (_qtdEnvio < _Q_Nota->RecordCount())
        ++_qtdEnvio;
    AtualizaEnviados();
}

void TF_eDocContingenciaEPEC::AtualizaEnviados()
{
    L_Enviados->setText(QString::number(_qtdEnvio) + QStringLiteral(" / ") +
                        QString::number(_Q_Nota->RecordCount()));
}

void TF_eDocContingenciaEPEC::B_GravaClick(QObject*)
{
    Transmite(false);
}

void TF_eDocContingenciaEPEC::b_ResolverClick(QObject*)
{
    Transmite(true);
}

// The PL/SQL block commits by itself, so each document is final as soon as this returns. If a
// later one fails, those before it stay regenerated. On an error the block switches replication
// mode off again and raises the error on to the caller.
void TF_eDocContingenciaEPEC::RegeraDocumento(const rtl::Variant& idNotaFiscal)
{
    db::Params p;
    p.CreateParam(QStringLiteral("P_ID_NOTA_FISCAL")).SetValue(idNotaFiscal);
    _database->Execute(QString::fromUtf8(SqlRegera), p);
}

// Also drives the counting flag: disabling raises it and enabling lowers it. Transmite relies on
// the second to end the counting and overrides the first.
void TF_eDocContingenciaEPEC::Habilita(bool habilita)
{
    for (QWidget* w : std::initializer_list<QWidget*>{b_Transmitir, b_Resolver, b_localiza, B_Grava, B_Sair,
                                                      b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        w->setEnabled(habilita);
    DBGrid1->Columns(0).ReadOnly = !habilita;
    DBGrid1->applyColumns();
    _vEnviandoSefaz = !habilita;
}

// Both modes take the same path to the manager; resolver only adds the regeneration of each ticked
// document beforehand. The messenger setting of the current row's company picks the manager, with
// company 0 when there is no row.
void TF_eDocContingenciaEPEC::Transmite(bool resolver)
{
    db::Query& q = *_Q_Nota;
    const int empresa =
        q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger() : 0;
    std::shared_ptr<IImplementsEdoc> gerenciador = _gerenciador;
    // The lock gives a shared pointer that keeps this manager alive until the method ends, or null
    // if it is already gone.
    if (RetornaMensageiro(empresa) == u"M")
        gerenciador = F_eDoc.lock();
    // Thrown before any control is disabled, so there is nothing to restore.
    if (!gerenciador)
        throw Excecao(QStringLiteral("Gerenciador de documentos eletrônicos não disponível!"));

    // Restores the controls from a destructor so that an exception during regeneration or sending
    // cannot leave the window locked. It is declared before Habilita(false) to cover everything
    // from there on.
    struct Reabilita {
        TF_eDocContingenciaEPEC* f;
        ~Reabilita()
        {
            f->Habilita(true);
            f->RichProgresso->setFocus();
        }
    } reabilita{this};
    Habilita(false);
    _vEnviandoSefaz = false; // counting starts with the manager's walk
    if (!q.Active())
        q.Open();
    q.First();
    // List 1 holds this run's documents only and starts empty. List 2 is deliberately not cleared
    // here, as it gathers everything sent since the window was created: after sending 10 and then
    // 11, list 1 holds 11 and list 2 holds both.
    LimpaClausulaIn(1);
    LimpaClausulaIn(10);
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName(QStringLiteral("SEL")).AsInteger() != 1)
            continue;
        const double id = q.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        // Runs before the id enters the lists, so a failure here ends the run before the manager
        // is called.
        if (resolver)
            RegeraDocumento(rtl::Variant(id));
        InsereClausulaIn(1, rtl::Variant(id));
        InsereClausulaIn(2, rtl::Variant(id));
    }
    // Reset after the loop above and before the flag goes up, so the count starts at zero for the
    // manager's walk.
    _qtdEnvio = 0;
    RichProgresso->clear();
    RichProgresso->setTextColor(Qt::red);
    RichProgresso->append(QStringLiteral("Aguarde o processamento em vermelho"));

    db::Query& selecionadas = gerenciador->Q_NFeSelecionada();
    // Reopened only now, after the lists are filled and the data regenerated, so its rows cannot
    // date from before this run.
    selecionadas.Close();
    selecionadas.Open();
    // Raised just before the hand-over, so the moves made while filling the lists are not counted.
    _vEnviandoSefaz = true;
    q.First();
    gerenciador->resolverNFeFacade(q);

    // The log is taken over as plain text in a single format, the manager's current colour, weight
    // and slant; formatting that varies inside it is not carried over. Black is set afterwards so
    // the closing line does not inherit that colour.
    QTextEdit& log = gerenciador->RichProgresso();
    RichProgresso->setTextColor(log.textColor());
    RichProgresso->setFontWeight(log.fontWeight());
    RichProgresso->setFontItalic(log.fontItalic());
    RichProgresso->append(log.toPlainText());
    RichProgresso->setTextColor(Qt::black);
    RichProgresso->append(QStringLiteral("Processo Concluído"));
}
