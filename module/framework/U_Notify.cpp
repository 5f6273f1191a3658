/*
 * Lets the user write a message to chosen entities and queues it as rows of KORDA.NOTIFICACAO, one
 * for each ticked recipient. gerenciarNotificacoes has to run first: it sets the process, loads
 * senders and recipients and keeps the entity list with its tags. Attachments gather in
 * listaAnexos, which the tree mirrors. btnEnviarClick drives the rest: it builds listaNotificacoes
 * from the grid, validates it, stores new addresses and calls notificar, which replaces the tags
 * and writes each notification in its own unit of work. The entities that failed are left in
 * NotificacoesComFalha.
 */
#include "module/framework/U_Notify.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_InstanciasGlobais.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "platform/db/Database.h"
#include "platform/db/MemDataset.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// ValidaEmail refuses an address that holds one of these characters. Accented letters, ';' and '+'
// are among them; '-' and '_' are not.
const QString kProibidos = u"àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³"_s;

// NULL becomes an empty text, so callers catch a missing and an empty value with the same isEmpty
// test.
QString texto(const rtl::Variant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QString sufixoEntidade(const TNotificacoes& n)
{
    return texto(n.chave) + u" - "_s + texto(n.nome) + u"!"_s;
}

// Ids are compared as numbers, so the type a variant was stored with does not matter. Two NULLs do
// not match: a missing id must not pair up with another missing id.
bool mesmaEntidade(const rtl::Variant& a, const rtl::Variant& b)
{
    return !a.isNull() && !b.isNull() && a.toFloat() == b.toFloat();
}

QToolButton* botao(QWidget* parent, const QString& name, const QString& caption, const QString& hint = {})
{
    auto* b = ui::create<QToolButton>(parent, name);
    b->setText(caption);
    b->setToolTip(hint);
    return b;
}

} // namespace

// Tests the shape of the text only. Seven characters are refused, eight may pass, and exactly one
// '@' is required.
bool ValidaEmail(const QString& Email)
{
    if (Email.size() <= 7 || Email.count(u'@') != 1 || !Email.contains(u'.'))
        return false;
    const QChar first = Email.front();
    const QChar last = Email.back();
    if (first == u'.' || first == u'@' || last == u'.' || last == u'@')
        return false;
    // The '@' is known by now to be neither the first nor the last character, so at - 1 and at + 1
    // both lie inside the text. This step must stay below that test.
    const qsizetype at = Email.indexOf(u'@');
    if (Email.at(at - 1) == u'.' || Email.at(at + 1) == u'.')
        return false;
    for (const QChar c : Email) {
        if (kProibidos.contains(c))
            return false;
    }
    return true;
}

QString getTamanhoArquivoFormatado(const QString& Caminho)
{
    const QFileInfo info(Caminho);
    // A path that is not a file gets -1, which falls through to the bytes branch.
    const double s = info.isFile() ? static_cast<double>(info.size()) : -1;
    // The units are tried from the largest down and each limit is strict, so a size right at a
    // limit stays in the smaller unit: 1048576 is not above the Mb limit and shows as 1024 in Kb,
    // while 1572864 / 1048576 shows as 1.5 in Mb.
    if (s > 1073741824.0)
        return rtl::FormatFloat(u"#.## Gb", s / 1073741824.0);
    if (s > 1048576.0)
        return rtl::FormatFloat(u"#.## Mb", s / 1048576.0);
    if (s <= 1024)
        return rtl::FormatFloat(u"#.## bytes", s);
    return rtl::FormatFloat(u"#.## Kb", s / 1024.0);
}

// The tags are applied one after another to the same text, so a value put in by one tag is
// searched again for the names of the later ones, and the order of the list matters. Matching
// ignores case, and a tag whose value is NULL simply removes its name from the text.
QString SubstituiVariavelMensagem(const std::vector<TTag>& ListaTags, const QString& mensagemOriginal)
{
    QString result = mensagemOriginal;
    for (const TTag& tag : ListaTags) {
        const QString variavel = texto(tag.variavel);
        // Replacing an empty search text would insert the value between all characters, so a tag
        // without a name is skipped.
        if (!variavel.isEmpty())
            result.replace(variavel, texto(tag.valor), Qt::CaseInsensitive);
    }
    return result;
}

TF_Notify::TF_Notify(db::Database& Database, QWidget* parent)
    : TF_Single_Form5(parent)
    , m_database(Database)
{
    setObjectName(u"F_Notify"_s);
    setWindowTitle(u"Notificação"_s);
    auto* layout = new QVBoxLayout(Panel_Client);
    btnEnviar =
        AdicionaBotao(ToolBar1, u"btnEnviar"_s, u"&Enviar"_s, u"Enviar Notificação"_s, 70, 26, B_Sair);

    cmbRemetente = ui::create<QComboBox>(Panel_Client, u"cmbRemetente"_s);
    layout->addWidget(cmbRemetente);
    grdDestinatario = ui::create<ui::DataGrid>(Panel_Client, u"grdDestinatario"_s);
    layout->addWidget(grdDestinatario, 1);
    auto* selecao = new QHBoxLayout;
    btnEmailDestinatario = botao(Panel_Client, u"btnEmailDestinatario"_s, u"..."_s, u"Adicionar e-mail"_s);
    selecao->addWidget(btnEmailDestinatario);
    b_SelecionarTodos = botao(Panel_Client, u"b_SelecionarTodos"_s, u"Selecionar Todos"_s);
    b_DesmarcarTodos = botao(Panel_Client, u"b_DesmarcarTodos"_s, u"Desmarcar Todos"_s);
    b_InverterSelecao = botao(Panel_Client, u"b_InverterSelecao"_s, u"Inverter Seleção"_s);
    for (QToolButton* b : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        selecao->addWidget(b);
    layout->addLayout(selecao);

    auto* assunto = new QHBoxLayout;
    edtAssunto = ui::create<QLineEdit>(Panel_Client, u"edtAssunto"_s);
    btnLocalizarAssunto = botao(Panel_Client, u"btnLocalizarAssunto"_s, u"Selecionar o Assunto"_s);
    assunto->addWidget(edtAssunto);
    assunto->addWidget(btnLocalizarAssunto);
    layout->addLayout(assunto);
    meMensagens = ui::create<QPlainTextEdit>(Panel_Client, u"meMensagens"_s);
    layout->addWidget(meMensagens, 1);

    pnlAnexo = ui::create<QFrame>(Panel_Client, u"pnlAnexo"_s);
    auto* anexos = new QVBoxLayout(pnlAnexo);
    anexos->addWidget(new QLabel(u"Anexo"_s, pnlAnexo));
    lvAnexos = ui::create<QTreeWidget>(pnlAnexo, u"lvAnexos"_s);
    lvAnexos->setHeaderLabels({u"Arquivo"_s, u"Tamanho"_s});
    lvAnexos->setRootIsDecorated(false);
    anexos->addWidget(lvAnexos);
    auto* anexoBotoes = new QHBoxLayout;
    btnAnexarArquivo = botao(pnlAnexo, u"btnAnexarArquivo"_s, u"Anexar Arquivo"_s);
    btnRemoverAnexo = botao(pnlAnexo, u"btnRemoverAnexo"_s, u"Remover Anexo"_s);
    anexoBotoes->addWidget(btnAnexarArquivo);
    anexoBotoes->addWidget(btnRemoverAnexo);
    anexos->addLayout(anexoBotoes);
    layout->addWidget(pnlAnexo);

    // ORDEM puts the process's default sender ahead of the user's own addresses, and
    // gerenciarNotificacoes preselects the first row. UNION ALL keeps duplicates, so an address
    // that is both the default and the user's own is listed twice.
    qryRemetente = std::make_unique<db::Query>(&m_database);
    qryRemetente->SQL.Add(u"SELECT EMAIL, ORDEM FROM ("_s);
    qryRemetente->SQL.Add(u"SELECT P.REMETENTE_DEFAULT EMAIL, 0 ORDEM"_s);
    qryRemetente->SQL.Add(u"  FROM KORDA.PROCESSO_NOTIFICACAO P"_s);
    qryRemetente->SQL.Add(u" WHERE P.ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO"_s);
    qryRemetente->SQL.Add(u"   AND P.REMETENTE_DEFAULT IS NOT NULL"_s);
    qryRemetente->SQL.Add(u"UNION ALL"_s);
    qryRemetente->SQL.Add(u"SELECT E.EMAIL, 1 ORDEM"_s);
    qryRemetente->SQL.Add(u"  FROM KORDA_VEN.ENTIDADE_EMAIL E, KORDA_RH.FUNCIONARIO F"_s);
    qryRemetente->SQL.Add(u" WHERE E.ID_ENTIDADE = F.ID_ENTIDADE"_s);
    qryRemetente->SQL.Add(u"   AND TRIM(F.USERNAME) = TRIM(:USUARIO))"_s);
    qryRemetente->SQL.Add(u" ORDER BY ORDEM"_s);

    // The recipients are held in memory: ticking a row or changing its addresses does not touch
    // the database. EMAIL is a memo because it holds a joined list of addresses with no fixed
    // length.
    qryDestinatario = std::make_unique<db::MemDataset>();
    qryDestinatario->AddField(u"SELECIONADO"_s, db::FieldType::Integer);
    qryDestinatario->AddField(u"CODIGO_CLIENTE"_s, db::FieldType::Float).DisplayLabel = u"Código"_s;
    qryDestinatario->AddField(u"RAZAO_SOCIAL"_s, db::FieldType::String, 100).DisplayLabel = u"Razão Social"_s;
    qryDestinatario->AddField(u"EMAIL"_s, db::FieldType::Memo).DisplayLabel = u"e-mail"_s;
    // Hidden from the user but needed: alimentarListaNotificacoes finds the entity and its tags by
    // this id.
    qryDestinatario->AddField(u"ID_ENTIDADE"_s, db::FieldType::Float).Visible = false;
    dsDestinatario.SetDataSet(qryDestinatario.get());
    grdDestinatario->setDataSource(&dsDestinatario);
    // The checked and unchecked texts have to match the integers 1 and 0 that the code writes to
    // SELECIONADO.
    ui::GridColumn selecionado;
    selecionado.FieldName = u"SELECIONADO"_s;
    selecionado.Caption = u" "_s;
    selecionado.Width = 24;
    selecionado.Kind = ui::ColumnKind::CheckBox;
    selecionado.ValueChecked = u"1"_s;
    selecionado.ValueUnchecked = u"0"_s;
    grdDestinatario->addColumn(selecionado);
    grdDestinatario->addColumn(u"CODIGO_CLIENTE"_s, u"Código"_s, 70);
    grdDestinatario->addColumn(u"RAZAO_SOCIAL"_s, u"Razão Social"_s, 250);
    grdDestinatario->addColumn(u"EMAIL"_s, u"e-mail"_s, 300);
    // Code and name are locked because they come from the database. The tick in column 0 and the
    // addresses in column 3 are not locked here.
    for (int c = 1; c <= 2; ++c)
        grdDestinatario->Columns(c).ReadOnly = true;
    grdDestinatario->applyColumns();
    // The shared lookup dialog of the address and template choices.
    if (!F_PesquisaGlobal2)
        AplicacaoModulo().Cria(F_PesquisaGlobal2);

    const std::pair<QToolButton*, void (TF_Notify::*)(QObject*)> clicks[] = {
        {btnEnviar, &TF_Notify::btnEnviarClick},
        {btnEmailDestinatario, &TF_Notify::btnEmailDestinatarioClick},
        {btnLocalizarAssunto, &TF_Notify::btnLocalizarAssuntoClick},
        {btnAnexarArquivo, &TF_Notify::btnAnexarArquivoClick},
        {btnRemoverAnexo, &TF_Notify::btnRemoverAnexoClick},
        {b_SelecionarTodos, &TF_Notify::b_SelecionarTodosClick},
        {b_DesmarcarTodos, &TF_Notify::b_DesmarcarTodosClick},
        {b_InverterSelecao, &TF_Notify::b_InverterSelecaoClick},
    };
    // The init captures copy both pointers into the lambda. The clicks array is local to the
    // constructor, so a reference into it would dangle by the time a button is pressed. The button
    // itself is passed on as Sender.
    for (const auto& [button, handler] : clicks)
        ui::connectGuarded(
            button, &QToolButton::clicked, this,
            [this, button = button, handler = handler](auto&&...) { (this->*handler)(button); });
    ui::connectGuarded(lvAnexos, &QTreeWidget::itemDoubleClicked, this,
                       [this](auto&&...) { lvAnexosDblClick(lvAnexos); });
    OnShow = ui::method(this, &TF_Notify::FormShow);
}

// The grid lets go of the recipients before they are freed.
TF_Notify::~TF_Notify()
{
    // Child widgets are deleted by the QWidget base destructor, after this class's own members are
    // gone, so the grid would otherwise still point at a destroyed data source.
    grdDestinatario->setDataSource(nullptr);
    dsDestinatario.SetDataSet(nullptr);
}

// Gives the TIPO_MAIL code of the addresses that belong to the process. An empty result means that
// no type is tied to it: the grid then starts without addresses and the address lookup leaves none
// out. GravaEmailsEntidades maps the same two processes on its own, so a new process has to be
// added in both places.
QString TF_Notify::tipoEmailProcesso() const
{
    if (idProcesso == 1)
        return u"FI"_s;
    if (idProcesso == 2)
        return u"CP"_s;
    return {};
}

void TF_Notify::FormShow(QObject*)
{
    // Rebuilt from listaAnexos on each show, so files added through adicionarAnexo before the form
    // opened appear, and none is listed twice.
    lvAnexos->clear();
    for (const TAnexo& anexo : listaAnexos)
        lvAnexos->addTopLevelItem(
            new QTreeWidgetItem({texto(anexo.nomeArquivo), texto(anexo.tamanhoArquivo)}));
}

// Prepares the form for one batch but does not show it. Files already in listaAnexos are left
// alone, so a caller may attach them before this call.
void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString& tabela,
                                      const std::vector<TEntidade>& ListaEntidade, double vCodigoEmpresa,
                                      bool vExibiListaAnexos)
{
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;
    pnlAnexo->setVisible(vExibiListaAnexos);
    meMensagens->setMinimumHeight(vExibiListaAnexos ? 248 : 378);

    // Closed and created again, so that the grid does not keep the recipients of an earlier call.
    qryDestinatario->Close();
    qryDestinatario->CreateDataSet();
    qryRemetente->Close();
    qryRemetente->ParamByName(u"ID_PROCESSO"_s).SetAsFloat(idProcesso);
    // The user's own sender addresses depend on who is logged in to the database, so the name is
    // asked of the connection itself.
    db::Query usuario(&m_database);
    usuario.SQL.Add(u"SELECT TRIM(USER) USUARIO FROM DUAL"_s);
    usuario.Open();
    qryRemetente->ParamByName(u"USUARIO"_s).SetAsString(usuario.Fields(0).AsString());
    qryRemetente->Open();
    cmbRemetente->clear();
    for (qryRemetente->First(); !qryRemetente->Eof(); qryRemetente->Next())
        cmbRemetente->addItem(qryRemetente->FieldByName(u"EMAIL"_s).AsString());
    // Index -1 leaves nothing selected; the sender text is then empty and validarListaDeEmail
    // refuses the batch.
    cmbRemetente->setCurrentIndex(cmbRemetente->count() > 0 ? 0 : -1);

    alimentarGridDestinatario(ListaEntidade);
    // alimentarListaNotificacoes looks up each ticked row here to get its tags. The grid rows take
    // their ids from this same list, so the two have to be set together.
    ListaEntidades = ListaEntidade;
}

// Adds one row per entity, however many addresses it has, and ticks it. In process 1, an entity
// with two FI addresses and one PE address gets a single row whose EMAIL holds the two FI ones
// joined by ';'. With no type for the process, EMAIL starts empty.
void TF_Notify::alimentarGridDestinatario(const std::vector<TEntidade>& ListaEntidade)
{
    const QString tipo = tipoEmailProcesso();
    db::Query q(&m_database);
    q.SQL.Add(
        u"SELECT E.ID_ENTIDADE CODIGO_CLIENTE, E.NOME RAZAO_SOCIAL, M.EMAIL, NVL(M.TIPO_MAIL, 'PE') TIPO_MAIL"_s);
    q.SQL.Add(u"  FROM KORDA_VEN.ENTIDADE E, KORDA_VEN.ENTIDADE_EMAIL M"_s);
    // The (+) is Oracle's outer join: an entity without addresses still returns one row, with
    // EMAIL NULL, and is listed so that the user can add one. A plain join would drop it from the
    // grid.
    q.SQL.Add(u" WHERE M.ID_ENTIDADE(+) = E.ID_ENTIDADE"_s);
    q.SQL.Add(u"   AND E.ID_ENTIDADE = :ID_ENTIDADE"_s);
    q.SQL.Add(u" ORDER BY M.ID_ENTIDADE_EMAIL"_s);
    for (const TEntidade& entidade : ListaEntidade) {
        q.Close();
        q.ParamByName(u"ID_ENTIDADE"_s).SetValue(entidade.idEntidade);
        q.Open();
        // Because of the outer join, no row at all means that the entity itself does not exist.
        if (q.IsEmpty())
            continue;
        QStringList emails;
        for (; !q.Eof(); q.Next()) {
            if (!tipo.isEmpty() && q.FieldByName(u"TIPO_MAIL"_s).AsString() == tipo &&
                !q.FieldByName(u"EMAIL"_s).IsNull())
                emails << q.FieldByName(u"EMAIL"_s).AsString();
        }
        // The loop ran past the last row. Code and name repeat on each row, so the first one will
        // do.
        q.First();
        qryDestinatario->Append();
        qryDestinatario->FieldByName(u"SELECIONADO"_s).SetAsInteger(1);
        qryDestinatario->FieldByName(u"CODIGO_CLIENTE"_s)
            .SetValue(q.FieldByName(u"CODIGO_CLIENTE"_s).Value());
        qryDestinatario->FieldByName(u"RAZAO_SOCIAL"_s).SetValue(q.FieldByName(u"RAZAO_SOCIAL"_s).Value());
        qryDestinatario->FieldByName(u"ID_ENTIDADE"_s).SetValue(entidade.idEntidade);
        qryDestinatario->FieldByName(u"EMAIL"_s).SetAsString(emails.join(u';'));
        qryDestinatario->Post();
    }
    qryDestinatario->First();
}

// The subject is replaced, but the message is appended, so text already written stays and choosing
// two templates keeps both. The process is part of the condition: a template of another process
// changes nothing.
void TF_Notify::AplicaAutoTexto(double ID_AUTO_TEXTO)
{
    db::Query q(&m_database);
    q.SQL.Add(u"SELECT ASSUNTO, MENSAGEM FROM KORDA.AUTO_TEXTO"_s);
    q.SQL.Add(u" WHERE ID_AUTO_TEXTO = :ID_AUTO_TEXTO AND ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO"_s);
    q.ParamByName(u"ID_AUTO_TEXTO"_s).SetAsFloat(ID_AUTO_TEXTO);
    q.ParamByName(u"ID_PROCESSO"_s).SetAsFloat(idProcesso);
    q.Open();
    if (q.IsEmpty())
        return;
    edtAssunto->setText(q.FieldByName(u"ASSUNTO"_s).AsString());
    meMensagens->appendPlainText(q.FieldByName(u"MENSAGEM"_s).AsString());
}

void TF_Notify::btnEmailDestinatarioClick(QObject*)
{
    // Stores an edit still in progress, so that the addresses read further down include what was
    // just typed.
    qryDestinatario->CheckBrowseMode();
    if (!qryDestinatario->Active() || qryDestinatario->IsEmpty() || !F_PesquisaGlobal2)
        return;
    // Ids are numbers of our own rows; the statement never holds typed text.
    const double entidade = qryDestinatario->FieldByName(u"ID_ENTIDADE"_s).AsFloat();
    // The lookup is handed a single SQL text, so the id is written into it. Format 'f' with no
    // decimals gives plain digits: 1234567 stays 1234567, where QString's default format would
    // write 1.23457e+06.
    QString sql = u"SELECT EMAIL \"Email\", CASE NVL(TIPO_MAIL, 'PE') WHEN 'FI' THEN 'Financeiro' "
                  u"WHEN 'FA' THEN 'Faturamento' WHEN 'CO' THEN 'Comercial' WHEN 'EX' THEN 'Exportação' "
                  u"WHEN 'PE' THEN 'Pessoal' WHEN 'CP' THEN 'Compras' ELSE 'Transferencia de Arquivos' END "
                  u"\"Tipo de Email\" FROM KORDA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = "_s +
                  QString::number(entidade, 'f', 0);
    // Addresses of the process's own type were already put in the row by
    // alimentarGridDestinatario, so the lookup offers the others. An address without a type counts
    // as 'PE', as it does there.
    if (const QString tipo = tipoEmailProcesso(); !tipo.isEmpty())
        sql += u" AND NVL(TIPO_MAIL, 'PE') <> '"_s + tipo + u"'"_s;
    const rtl::Variant escolhido = F_PesquisaGlobal2->Open(sql, 1, 1, 1, pgWordSearch);
    if (rtl::VarIsNull(escolhido) || escolhido.toString().isEmpty())
        return;
    // ';' is the separator that validarListaDeEmail and GravaEmailsEntidades split on. An empty
    // cell gets none, because a leading ';' would produce an empty address and fail validation.
    const QString atual = qryDestinatario->FieldByName(u"EMAIL"_s).AsString();
    qryDestinatario->Edit();
    qryDestinatario->FieldByName(u"EMAIL"_s)
        .SetAsString(atual.isEmpty() ? escolhido.toString() : atual + u';' + escolhido.toString());
    qryDestinatario->Post();
}

void TF_Notify::btnLocalizarAssuntoClick(QObject*)
{
    if (!F_PesquisaGlobal2)
        return;
    const QString sql = u"SELECT ID_AUTO_TEXTO \"Código\", ASSUNTO \"Assunto\", MENSAGEM \"Mensagem\" "
                        u"FROM KORDA.AUTO_TEXTO WHERE ID_PROCESSO_NOTIFICACAO = "_s +
                        QString::number(idProcesso, 'f', 0);
    // A NULL result means that nothing was chosen; subject and message then stay as they are.
    const rtl::Variant escolhido = F_PesquisaGlobal2->Open(sql, 1, 2, 1, pgWordSearch);
    if (!rtl::VarIsNull(escolhido))
        AplicaAutoTexto(escolhido.toFloat());
}

// The file name, not the path, identifies an attachment: a second "nota.pdf" from another folder
// is refused with a warning. Letter case counts in the comparison. removerAnexo and
// lvAnexosDblClick search by name and rely on it being unique, so new files should enter the list
// through here.
bool TF_Notify::adicionarAnexo(const TAnexo& anexo, double idEntidade)
{
    for (const TAnexo& existente : listaAnexos) {
        if (texto(existente.nomeArquivo) == texto(anexo.nomeArquivo)) {
            ui::MessageDlg(u"ATENÇÃO: O Arquivo \" "_s + texto(anexo.nomeArquivo) +
                               u"\" já foi anexado. Por favor verifique."_s,
                           ui::mtWarning, ui::mbOK);
            return false;
        }
    }
    TAnexo copia = anexo;
    // The id passed in replaces the one in the caller's record. 0 marks a file that goes to every
    // recipient, which is how notificar reads it.
    copia.idEntidade = rtl::Variant(idEntidade);
    listaAnexos.push_back(copia);
    return true;
}

// Changes the list only; the caller removes the row from the tree.
void TF_Notify::removerAnexo(const QString& arquivo)
{
    std::erase_if(listaAnexos, [&](const TAnexo& a) { return texto(a.nomeArquivo) == arquivo; });
}

void TF_Notify::btnAnexarArquivoClick(QObject*)
{
    ui::OpenDialog opdCaminhoDocumento;
    opdCaminhoDocumento.Filter = u"*.*"_s;
    // The chosen name may not exist, and isFile also turns a folder away.
    if (!opdCaminhoDocumento.Execute() || !QFileInfo(opdCaminhoDocumento.FileName).isFile())
        return;
    const QString caminho = opdCaminhoDocumento.FileName;
    TAnexo anexo;
    anexo.nomeArquivo = rtl::Variant(QFileInfo(caminho).fileName());
    anexo.caminhoArquivo = rtl::Variant(caminho);
    anexo.tamanhoArquivo = rtl::Variant(getTamanhoArquivoFormatado(caminho));
    // The row is added only when the list accepted the file, which keeps tree and listaAnexos in
    // step.
    if (adicionarAnexo(anexo, 0))
        lvAnexos->addTopLevelItem(
            new QTreeWidgetItem({texto(anexo.nomeArquivo), texto(anexo.tamanhoArquivo)}));
}

void TF_Notify::btnRemoverAnexoClick(QObject*)
{
    QTreeWidgetItem* item = lvAnexos->currentItem();
    if (!item)
        return;
    // The name has to be read before the item is deleted. Deleting a QTreeWidgetItem also takes it
    // out of its tree.
    removerAnexo(item->text(0));
    delete item;
}

void TF_Notify::lvAnexosDblClick(QObject*)
{
    QTreeWidgetItem* item = lvAnexos->currentItem();
    if (!item)
        return;
    // The tree shows only name and size, so the path is found through the name.
    for (const TAnexo& anexo : listaAnexos) {
        if (texto(anexo.nomeArquivo) == item->text(0))
            AbreArquivo(texto(anexo.caminhoArquivo));
    }
}

// Mode 1 ticks all rows, 0 unticks them, and any other value inverts them: ticks of 1, 0, 1 become
// 0, 1, 0.
void TF_Notify::selecao(int modo)
{
    db::MemDataset& q = *qryDestinatario;
    q.CheckBrowseMode();
    // Keeps the grid from following the cursor through the rows; it has to be paired with
    // EnableControls at the end.
    q.DisableControls();
    const int recNo = q.RecNo();
    for (q.First(); !q.Eof(); q.Next()) {
        const std::int64_t atual = q.FieldByName(u"SELECIONADO"_s).AsInteger();
        const std::int64_t novo = modo == 1 ? 1 : modo == 0 ? 0 : (atual != 0 ? 0 : 1);
        // Rows that already hold the wanted value are not rewritten, but a NULL is, so that each
        // row ends up with a real 0 or 1.
        if (atual != novo || q.FieldByName(u"SELECIONADO"_s).IsNull()) {
            q.Edit();
            q.FieldByName(u"SELECIONADO"_s).SetAsInteger(novo);
            q.Post();
        }
    }
    // Returns the user to the row they were on; a number of 0 or less names no row.
    if (recNo > 0)
        q.SetRecNo(recNo);
    q.EnableControls();
}

void TF_Notify::b_SelecionarTodosClick(QObject*)
{
    selecao(1);
}

void TF_Notify::b_DesmarcarTodosClick(QObject*)
{
    selecao(0);
}

void TF_Notify::b_InverterSelecaoClick(QObject*)
{
    selecao(2);
}

// Reads the rows by index through ValueAt, so the current row of the grid does not move.
bool TF_Notify::ExisteDestinatarioSelecionado()
{
    db::MemDataset& q = *qryDestinatario;
    for (int row = 0; row < q.RecordCount(); ++row) {
        if (q.ValueAt(row, q.FieldByName(u"SELECIONADO"_s)).toFloat() != 0)
            return true;
    }
    return false;
}

// Starts from an empty list and adds one entry per ticked row. Subject, message and sender are the
// same in all of them and still contain the tag names; notificar replaces those for each entity.
void TF_Notify::alimentarListaNotificacoes()
{
    listaNotificacoes.clear();
    db::MemDataset& q = *qryDestinatario;
    for (int row = 0; row < q.RecordCount(); ++row) {
        auto value = [&](const QString& f) { return q.ValueAt(row, q.FieldByName(f)); };
        if (value(u"SELECIONADO"_s).toFloat() == 0)
            continue;
        TNotificacoes n;
        n.assunto = rtl::Variant(edtAssunto->text());
        n.mensagem = rtl::Variant(meMensagens->toPlainText());
        n.remetente = rtl::Variant(cmbRemetente->currentText());
        n.destinatario = rtl::Variant(texto(value(u"EMAIL"_s)));
        n.tabela = rtl::Variant(vTabela);
        n.chave = value(u"ID_ENTIDADE"_s);
        n.nome = value(u"RAZAO_SOCIAL"_s);
        n.idProcesso = rtl::Variant(idProcesso);
        n.codigoEmpresa = rtl::Variant(codigoEmpresa);
        // Takes the whole list, including files meant for other entities; notificar picks the ones
        // that belong to this entry.
        n.ListaAnexos = listaAnexos;
        const auto entidade =
            std::find_if(ListaEntidades.begin(), ListaEntidades.end(),
                         [&](const TEntidade& e) { return mesmaEntidade(e.idEntidade, n.chave); });
        // The entity supplies the tags, so an entry cannot be built without it. btnEnviarClick
        // catches the exception and shows its text.
        if (entidade == ListaEntidades.end())
            throw std::logic_error("Entidade sem lista de tags: " + texto(n.chave).toStdString());
        n.Entidade = *entidade;
        listaNotificacoes.push_back(std::move(n));
    }
}

// Stops at the first problem, so the user sees one message at a time. The order is message,
// sender, subject, addresses. The first three are shared by a batch built from the form, so a
// missing one is already reported for the first entity. An empty list passes.
bool TF_Notify::validarListaDeEmail(const std::vector<TNotificacoes>& pListaNotificacoes)
{
    for (const TNotificacoes& n : pListaNotificacoes) {
        QString falha;
        if (texto(n.mensagem).isEmpty())
            falha = u"É Necessário Informar uma Mensagem para a Entidade: "_s;
        else if (texto(n.remetente).isEmpty())
            falha = u"É Necessário Informar o Remetente para a Entidade: "_s;
        else if (texto(n.assunto).isEmpty())
            falha = u"É Necessário Informar o Assunto para a Entidade: "_s;
        else if (texto(n.destinatario).isEmpty())
            falha = u"É Necessário informar o Email para a Entidade: "_s;
        else {
            // Empty parts are tested too: "A;" splits into "A" and an empty text, which is too
            // short for ValidaEmail, so a trailing separator is refused.
            for (const QString& email : texto(n.destinatario).split(u';')) {
                if (!ValidaEmail(email)) {
                    falha = u"Email Inválido para a Entidade: "_s;
                    break;
                }
            }
        }
        if (!falha.isEmpty()) {
            ui::MessageDlg(falha + sufixoEntidade(n), ui::mtWarning, ui::mbOK);
            return false;
        }
    }
    return true;
}

// Remembers the addresses used for each entity. Those of processes 1 and 2 are stored as FI and
// CP, the types alimentarGridDestinatario fills in the next time; those of other processes are
// stored as PE.
void TF_Notify::GravaEmailsEntidades(const std::vector<TNotificacoes>& lista)
{
    const QString tipo = idProcesso == 1 ? u"FI"_s : idProcesso == 2 ? u"CP"_s : u"PE"_s;
    for (const TNotificacoes& n : lista) {
        QString destinatarios = texto(n.destinatario);
        // A memo text may contain line breaks. They are dropped, not treated as separators.
        destinatarios.remove(u'\r').remove(u'\n');
        for (QString email : destinatarios.split(u';')) {
            email = email.trimmed();
            if (email.isEmpty())
                continue;
            // The try sits inside both loops, so a failure costs only the address at hand and the
            // next one is still tried.
            try {
                db::Query existe(&m_database);
                existe.SQL.Add(u"SELECT COUNT(*) QTDE FROM KORDA_VEN.ENTIDADE_EMAIL"_s);
                existe.SQL.Add(u" WHERE ID_ENTIDADE = :ID_ENTIDADE AND TIPO_MAIL = :TIPO_MAIL"_s);
                // Compares without regard to case because the insert below stores lower case. An
                // address repeated in the batch is found the second time, since its first insert
                // is already visible to this session. The type is part of the search, so the same
                // address may also exist under another type.
                existe.SQL.Add(u"   AND LOWER(EMAIL) = LOWER(:EMAIL)"_s);
                existe.ParamByName(u"ID_ENTIDADE"_s).SetValue(n.chave);
                existe.ParamByName(u"TIPO_MAIL"_s).SetAsString(tipo);
                existe.ParamByName(u"EMAIL"_s).SetAsString(email);
                existe.Open();
                if (existe.Fields(0).AsInteger() > 0)
                    continue;
                // Its own unit of work, or a savepoint in the caller's open
                // transaction: learning an address never commits the
                // caller's work.
                db::WorkUnit unidade(m_database, u"entidade_email"_s);
                db::Query insere(&m_database);
                insere.SQL.Add(
                    u"INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL)"_s);
                insere.SQL.Add(
                    u"VALUES (KORDA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL, :ID_ENTIDADE, :TIPO_MAIL, LOWER(:EMAIL))"_s);
                insere.ParamByName(u"ID_ENTIDADE"_s).SetValue(n.chave);
                insere.ParamByName(u"TIPO_MAIL"_s).SetAsString(tipo);
                insere.ParamByName(u"EMAIL"_s).SetAsString(email);
                insere.ExecSQL();
                unidade.commit();
            } catch (const std::exception&) {
                // Learning an address is a courtesy; the notification goes on.
            }
        }
    }
}

// Only writes rows with ENVIADO 0; no mail is sent here. Each notification stands on its own: one
// that fails is reported and noted in NotificacoesComFalha, and the loop goes on. The result is
// true when none failed, which includes an empty list.
bool TF_Notify::notificar(const std::vector<TNotificacoes>& pListaNotificacoes)
{
    NotificacoesComFalha.clear();
    for (const TNotificacoes& n : pListaNotificacoes) {
        bool falhou = false;
        double id = 0;
        std::vector<const TAnexo*> anexos;
        for (const TAnexo& a : n.ListaAnexos) {
            // A file without an id, or with id 0, goes to every entity; any other file goes only
            // to its own. With files for 0, 5 and 7, entity 5 gets the first two.
            if (a.idEntidade.isNull() || a.idEntidade.toFloat() == 0 ||
                mesmaEntidade(a.idEntidade, n.Entidade.idEntidade))
                anexos.push_back(&a);
        }
        // Works on a copy because the <LISTA_ANEXO> value differs between entities: it names just
        // the files picked above, such as "a.pdf; b.pdf".
        std::vector<TTag> tags = n.Entidade.ListaTags;
        for (TTag& tag : tags) {
            if (texto(tag.variavel) == u"<LISTA_ANEXO>"_s) {
                QStringList nomes;
                for (const TAnexo* a : anexos)
                    nomes << texto(a->nomeArquivo);
                tag.valor = rtl::Variant(nomes.join(u"; "_s));
            }
        }
        // The notification and its attachments are one unit of work: a
        // transaction of its own, or a savepoint inside the caller's open
        // transaction, which the caller then commits. Queuing an e-mail
        // never ends the caller's work.
        std::optional<db::WorkUnit> unidade;
        try {
            unidade.emplace(m_database, u"notificacao"_s);
            db::Query seq(&m_database);
            // The number is drawn first because the attachment rows below refer to the
            // notification by it.
            seq.SQL.Add(u"SELECT KORDA.SQ_NOTIFICACAO.NEXTVAL ID FROM DUAL"_s);
            seq.Open();
            id = seq.Fields(0).AsFloat();
            db::Query insere(&m_database);
            insere.SQL.Add(
                u"INSERT INTO KORDA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO,"_s);
            insere.SQL.Add(
                u"       USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO,"_s);
            insere.SQL.Add(u"       TABELA, CHAVE, CODIGO_EMPRESA)"_s);
            insere.SQL.Add(u"VALUES (:ID_NOTIFICACAO, :ID_PROCESSO, SYSDATE, TRIM(USER), 'E', :REMETENTE,"_s);
            insere.SQL.Add(
                u"       :DESTINATARIO, :ASSUNTO, :MENSAGEM, 0, :TABELA, :CHAVE, :CODIGO_EMPRESA)"_s);
            insere.ParamByName(u"ID_NOTIFICACAO"_s).SetAsFloat(id);
            insere.ParamByName(u"ID_PROCESSO"_s).SetValue(n.idProcesso);
            insere.ParamByName(u"REMETENTE"_s).SetAsString(texto(n.remetente));
            insere.ParamByName(u"DESTINATARIO"_s).SetAsString(texto(n.destinatario));
            // Replaced at this point, so each row carries the values of its own entity.
            // validarListaDeEmail saw the texts with the tag names still in them.
            insere.ParamByName(u"ASSUNTO"_s).SetAsString(SubstituiVariavelMensagem(tags, texto(n.assunto)));
            insere.ParamByName(u"MENSAGEM"_s).SetAsMemo(SubstituiVariavelMensagem(tags, texto(n.mensagem)));
            insere.ParamByName(u"TABELA"_s).SetValue(n.tabela);
            insere.ParamByName(u"CHAVE"_s).SetValue(n.chave);
            insere.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(n.codigoEmpresa);
            insere.ExecSQL();
        } catch (const std::exception& e) {
            // Ends the unit before the message box waits for the user, so that no transaction or
            // savepoint of this method stays open meanwhile.
            unidade.reset();
            ui::MessageDlg(u"Erro ao gerar Notificação. Erro: "_s + QString::fromUtf8(e.what()), ui::mtError,
                           ui::mbOK);
            NotificacoesComFalha << texto(n.chave) + u" - "_s + texto(n.nome);
            // Attachments and commit have to be skipped: unidade is empty now, and calling commit
            // through an empty optional is undefined behaviour.
            continue;
        }
        for (const TAnexo* a : anexos) {
            // Each file has its own try, so one that cannot be read or inserted is reported while
            // the others still go in. The notification row is kept and committed without that
            // file, and falhou puts the entity on the list of failures.
            try {
                QFile file(texto(a->caminhoArquivo));
                if (!file.open(QIODevice::ReadOnly))
                    throw std::runtime_error("Não foi possível ler o arquivo " +
                                             texto(a->caminhoArquivo).toStdString());
                db::Query insere(&m_database);
                insere.SQL.Add(
                    u"INSERT INTO KORDA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO)"_s);
                insere.SQL.Add(
                    u"VALUES (KORDA.SQ_NOTIFICACAO_ANEXO.NEXTVAL, :ID_NOTIFICACAO, :ANEXO, :NOME_ARQUIVO)"_s);
                insere.ParamByName(u"ID_NOTIFICACAO"_s).SetAsFloat(id);
                // The whole file is read into memory before it is bound.
                insere.ParamByName(u"ANEXO"_s).SetAsBlob(file.readAll());
                insere.ParamByName(u"NOME_ARQUIVO"_s).SetAsString(texto(a->nomeArquivo));
                insere.ExecSQL();
            } catch (const std::exception& e) {
                ui::MessageDlg(u"Erro ao gerar Anexo Notificação. Erro: "_s + QString::fromUtf8(e.what()),
                               ui::mtError, ui::mbOK);
                falhou = true;
            }
        }
        try {
            // A failure here counts like a failed attachment: it is shown, and the entity is
            // listed below.
            unidade->commit();
        } catch (const std::exception& e) {
            ui::MessageDlg(u"Erro ao gerar Notificação. Erro: "_s + QString::fromUtf8(e.what()), ui::mtError,
                           ui::mbOK);
            falhou = true;
        }
        // Adds a single entry, however many files failed. A failed notification insert added its
        // own entry above and never gets here.
        if (falhou)
            NotificacoesComFalha << texto(n.chave) + u" - "_s + texto(n.nome);
    }
    return NotificacoesComFalha.isEmpty();
}

void TF_Notify::btnEnviarClick(QObject*)
{
    if (ui::MessageDlg(u"Deseja Enviar as Notificações?"_s, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    // A tick or an address still being edited has to be stored first, because the steps below read
    // the rows themselves.
    qryDestinatario->CheckBrowseMode();
    if (!ExisteDestinatarioSelecionado()) {
        ui::MessageDlg(u"ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."_s,
                       ui::mtWarning, ui::mbOK);
        return;
    }
    try {
        alimentarListaNotificacoes();
        // Validation comes first, so GravaEmailsEntidades does not store an address that
        // ValidaEmail refused.
        if (validarListaDeEmail(listaNotificacoes)) {
            GravaEmailsEntidades(listaNotificacoes);
            if (notificar(listaNotificacoes))
                ui::MessageDlg(u"Notificações Geradas com Sucesso!"_s, ui::mtWarning, ui::mbOK);
            else
                ui::MessageDlg(u"Atenção! Notificações não geradas por completo para: "_s +
                                   NotificacoesComFalha.join(u", "_s) + u". Por favor verifique."_s,
                               ui::mtWarning, ui::mbOK);
        }
        listaNotificacoes.clear();
        close();
    } catch (const std::exception& e) {
        // An exception, such as the one for an entity without a tag list, leaves the form open
        // with what the user wrote.
        listaNotificacoes.clear();
        ui::MessageDlg(u"Erro: "_s + QString::fromUtf8(e.what()), ui::mtWarning, ui::mbOK);
    }
}
