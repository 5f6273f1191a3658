// The title's occurrences: the list, the occurrence dialog, the guards of
// a delete and the reload of the title the database may have changed.
#include "module/payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"

#include "module/framework/C_MenuGrade.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Ocorrencia.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

namespace {

// The type of an occurrence with the user's right to it.
std::unique_ptr<db::Query> TipoOcorrencia(const rtl::Variant& tipo)
{
    return Consulta(
        u"SELECT O.DESCRICAO, O.COMPLEMENTO, O.TIPO_COMPLEMENTO, O.CAMPO_MODIFICACAO,\n"
        u"       KORDA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(O.CODIGO_OCORRENCIA) PERMISSAO\n"
        u"  FROM KORDA_FIN.OCORRENCIA_PAGAR O WHERE O.CODIGO_OCORRENCIA = :TIPO"_s,
        {{"TIPO", tipo}});
}

QString SemPermissao(const QString& descricao)
{
    return u"Operação não permitida! Usuário: \""_s + UsuarioBanco() +
           u"\", não tem permissão na oocorrencia a pagar: \""_s + descricao +
           u"\".  Por favor, verifique!"_s;
}

} // namespace

void TF_Titulo_Pagar_Detalhe::CriaPaginaOcorrencias()
{
    db::Database* banco = &DataModule_Library->Database1;
    Q_HistoricoOcorrencia.Name = u"Q_HistoricoOcorrencia"_s;
    Q_HistoricoOcorrencia.SetDatabase(banco);
    Q_HistoricoOcorrencia.SQL.SetText(
        u"SELECT H.ID_HISTORICO_OCORRENCIA, H.CODIGO_OCORRENCIA ID_OCORRENCIA_PAGAR, "
        u"H.SEQUENCIAL_TITULO_PAGAR,\n"
        u"       H.DATA, H.USUARIO, H.COMPLEMENTO, H.OBSERVACAO, H.DATA_CRIACAO, H.SEQUENCIAL_NOTA_ENTRADA,\n"
        u"       H.ORIGEM, O.DESCRICAO DESCRICAO_OCORRENCIA, O.CAMPO_MODIFICACAO,\n"
        u"       SUBSTR(H.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR, L.ID_OCORRENCIA_LOGISTICA\n"
        u"  FROM KORDA_FIN.HISTORICO_OCORRENCIA H\n"
        u"  LEFT JOIN KORDA_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
        u"  LEFT JOIN KORDA_FIN.OCORRENCIA_LOGISTICA L\n"
        u"    ON L.ID_HISTORICO_OCORRENCIA = H.ID_HISTORICO_OCORRENCIA\n"
        u" WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar\n"
        u" ORDER BY H.DATA_CRIACAO, H.SEQUENCIAL_TITULO_PAGAR"_s);
    Q_HistoricoOcorrencia.SetCachedUpdates(true);
    Upd_HistoricoOcorrencia.InsertSQL.SetText(
        u"INSERT /*PRG #4044*/ INTO KORDA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, "
        u"CODIGO_OCORRENCIA,\n"
        u"  SEQUENCIAL_TITULO_PAGAR, DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)\n"
        u"VALUES (:ID_HISTORICO_OCORRENCIA, :ID_OCORRENCIA_PAGAR, :SEQUENCIAL_TITULO_PAGAR, :DATA, "
        u":USUARIO,\n"
        u"  :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)"_s);
    Upd_HistoricoOcorrencia.ModifySQL.SetText(
        u"UPDATE /*PRG #4044*/ KORDA_FIN.HISTORICO_OCORRENCIA SET CODIGO_OCORRENCIA = :ID_OCORRENCIA_PAGAR,\n"
        u"  SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR, DATA = :DATA, USUARIO = :USUARIO,\n"
        u"  COMPLEMENTO = :COMPLEMENTO, OBSERVACAO = :OBSERVACAO\n"
        u" WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA"_s);
    Upd_HistoricoOcorrencia.DeleteSQL.SetText(
        u"DELETE /*PRG #4044*/ FROM KORDA_FIN.HISTORICO_OCORRENCIA\n"
        u" WHERE ID_HISTORICO_OCORRENCIA = :OLD_ID_HISTORICO_OCORRENCIA"_s);
    Q_HistoricoOcorrencia.SetUpdateObject(&Upd_HistoricoOcorrencia);
    Q_HistoricoOcorrencia.AfterInsert = [this](db::Dataset& d) {
        const double agora = DataHoraServidor();
        d.FieldByName(u"ID_HISTORICO_OCORRENCIA"_s)
            .SetAsFloat(ProximoSequencial(u"KORDA_FIN.sq_historico_ocorrencia"_s));
        d.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
        d.FieldByName(u"USUARIO"_s).SetAsString(UsuarioBanco());
        d.FieldByName(u"DATA"_s).SetAsDateTime(std::floor(agora));
        d.FieldByName(u"DATA_CRIACAO"_s).SetAsDateTime(agora);
    };
    Q_HistoricoOcorrencia.BeforePost = [](db::Dataset& d) {
        QWidget* tipo =
            F_Titulo_Pagar_Detalhe_Ocorrencia ? F_Titulo_Pagar_Detalhe_Ocorrencia->DBEdit1 : nullptr;
        const auto t = TipoOcorrencia(d.FieldByName(u"ID_OCORRENCIA_PAGAR"_s).Value());
        if (!t->IsEmpty() && t->FieldByName(u"PERMISSAO"_s).AsFloat() == 0) {
            ui::MessageDlg(SemPermissao(t->Fields(0).AsString()), ui::mtError, ui::mbOK);
            Foca(tipo);
            rtl::Abort();
        }
        if (d.FieldByName(u"COMPLEMENTO"_s).AsString().isEmpty()) {
            ui::MessageDlg(u"Por Favor informe o Complemento!"_s, ui::mtWarning, ui::mbOK);
            Foca(tipo);
            rtl::Abort();
        }
    };
    Q_HistoricoOcorrencia.BeforeDelete = [this](db::Dataset& d) { Q_HistoricoOcorrenciaBeforeDelete(d); };
    DS_HistoricoOcorrencia.SetDataSet(&Q_HistoricoOcorrencia);

    auto* coluna = new QVBoxLayout(TabSheet5);
    auto* barra = new QWidget(TabSheet5);
    auto* linha = new QGridLayout(barra);
    b_add_ocorrencia = new QToolButton(barra);
    b_add_ocorrencia->setObjectName(u"b_add_ocorrencia"_s);
    b_add_ocorrencia->setText(u"Adiciona"_s);
    b_del_ocorrencia = new QToolButton(barra);
    b_del_ocorrencia->setObjectName(u"b_del_ocorrencia"_s);
    b_del_ocorrencia->setText(u"Exclui"_s);
    linha->addWidget(b_add_ocorrencia, 0, 0);
    linha->addWidget(b_del_ocorrencia, 0, 1);
    linha->setColumnStretch(2, 1);
    coluna->addWidget(barra);
    DBGrid4 = new ui::DataGrid(TabSheet5);
    DBGrid4->setObjectName(u"DBGrid4"_s);
    DBGrid4->setDataSource(&DS_HistoricoOcorrencia);
    const struct {
        const char16_t* campo;
        const char16_t* caption;
    } colunas[] = {{u"ID_HISTORICO_OCORRENCIA", u"Id"},
                   {u"DATA", u"Data"},
                   {u"USUARIO", u"Usuário"},
                   {u"ID_OCORRENCIA_PAGAR", u"Ocorrência"},
                   {u"DESCRICAO_OCORRENCIA", u"Descrição"},
                   {u"COMPLEMENTO", u"Complemento"},
                   {u"OBSERVACAO_MOSTRAR", u"Observação"}};
    for (const auto& c : colunas)
        DBGrid4->addColumn(QString::fromUtf16(c.campo), QString::fromUtf16(c.caption));
    coluna->addWidget(DBGrid4, 1);
    const auto item = [this](const char* nome, const QString& caption, const QKeySequence& atalho,
                             QToolButton* botao, void (TF_Titulo_Pagar_Detalhe::*handler)()) {
        QAction* a = AdicionaItemGrade(DBGrid4, QString::fromUtf8(nome), caption, atalho);
        // The menu acts only while its button may.
        connect(a, &QAction::triggered, this, [this, botao, handler] {
            ui::guard([&] {
                if (botao->isEnabled())
                    (this->*handler)();
            });
        });
        return a;
    };
    PopupMenu4Adiciona = item("PopupMenu4Adiciona", u"Adiciona"_s, QKeySequence(Qt::Key_Insert),
                              b_add_ocorrencia, &TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick);
    PopupMenu4Exclui = item("PopupMenu4Exclui", u"Exclui"_s, QKeySequence(Qt::CTRL | Qt::Key_Delete),
                            b_del_ocorrencia, &TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick);
    connect(DBGrid4->view(), &QTableView::clicked, this,
            [this](const QModelIndex& celula) { ui::guard([&] { DBGrid4CellClick(celula.column()); }); });
    connect(b_add_ocorrencia, &QToolButton::clicked, this,
            [this] { ui::guard([&] { b_add_ocorrenciaClick(); }); });
    connect(b_del_ocorrencia, &QToolButton::clicked, this,
            [this] { ui::guard([&] { b_del_ocorrenciaClick(); }); });
    F_Titulo_Pagar_Detalhe_Ocorrencia = new TF_Titulo_Pagar_Detalhe_Ocorrencia(*this);
}

void TF_Titulo_Pagar_Detalhe::HabilitaOcorrencias(bool Habilita)
{
    for (QToolButton* b : {b_add_ocorrencia, b_del_ocorrencia})
        if (b)
            b->setEnabled(Habilita);
}

void TF_Titulo_Pagar_Detalhe::ReabreOcorrencias()
{
    Q_HistoricoOcorrencia.Close();
    Q_HistoricoOcorrencia.ParamByName(u"sequencial_titulo_pagar"_s)
        .SetValue(Campo("SEQUENCIAL_TITULO_PAGAR").Value());
    Q_HistoricoOcorrencia.Open();
}

void TF_Titulo_Pagar_Detalhe::b_add_ocorrenciaClick()
{
    const db::DataSetState estado = m_lista.Q_TituloPagar.State();
    if ((Campo("DATA_BAIXA").IsNull() && estado == db::DataSetState::Edit) ||
        estado == db::DataSetState::Insert)
        GravaEEdita();
    F_Titulo_Pagar_Detalhe_Ocorrencia->NovoRegistro(Q_HistoricoOcorrencia);
    RecarregaTitulo();
    if (!Editando())
        m_lista.Q_TituloPagar.Edit();
    ReabreOcorrencias();
}

void TF_Titulo_Pagar_Detalhe::b_del_ocorrenciaClick()
{
    if (!Q_HistoricoOcorrencia.Active() || Q_HistoricoOcorrencia.IsEmpty())
        return;
    const auto f = Consulta(u"SELECT F.PERMITE_EXCLUIR_OCORRENCIA,\n"
                            u"       KORDA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(:TIPO) PERMISSAO\n"
                            u"  FROM KORDA_RH.FUNCIONARIO F WHERE F.USERNAME = TRIM(USER)"_s,
                            {{"TIPO", Q_HistoricoOcorrencia.FieldByName(u"ID_OCORRENCIA_PAGAR"_s).Value()}});
    if (f->IsEmpty() || f->Fields(0).AsFloat() == 0)
        Recusa(u"Usuário não possui permissão para excluir a Ocorrência !"_s, ui::mtInformation);
    if (f->Fields(1).AsFloat() == 0)
        Recusa(u"Operação não permitida! Usuário: \""_s + UsuarioBanco() +
                   u"\", não tem permissão na Ocorrência à pagar.  Por favor, verifique!"_s,
               ui::mtError);
    if (Campo("DATA_BAIXA").IsNull() && m_lista.Q_TituloPagar.State() == db::DataSetState::Edit)
        GravaEEdita();
    const double logistica = Q_HistoricoOcorrencia.FieldByName(u"ID_OCORRENCIA_LOGISTICA"_s).AsFloat();
    if (logistica > 0)
        Recusa(u"Operação não permitida! A Ocorrência pertence a Ocorrência de Logística ("_s +
                   Q_HistoricoOcorrencia.FieldByName(u"ID_OCORRENCIA_LOGISTICA"_s).AsString() +
                   u"). Por favor, efetue a exclusão pela tela de Ocorrência de Logística."_s,
               ui::mtInformation);
    F_Titulo_Pagar_Detalhe_Ocorrencia->ExcluiRegistro(Q_HistoricoOcorrencia);
    RecarregaTitulo();
    if (!Editando())
        m_lista.Q_TituloPagar.Edit();
}

void TF_Titulo_Pagar_Detalhe::DBGrid4CellClick(int Coluna)
{
    // The fifth column ("Descrição"): the observation's own column shows
    // what fits.
    if (Coluna != 4 || !Q_HistoricoOcorrencia.Active() || Q_HistoricoOcorrencia.IsEmpty())
        return;
    const QString observacao = Q_HistoricoOcorrencia.FieldByName(u"OBSERVACAO_MOSTRAR"_s).AsString();
    if (observacao.isEmpty())
        return;
    {
        TF_Titulo_Pagar_Ocorrencia visualiza;
        visualiza.mObservacao->setPlainText(observacao);
        visualiza.ShowModal();
    }
    // A title opened for change stays in edit; one shown read-only stays as
    // it was shown.
    if (AtivaOuDesativa && m_lista.Q_TituloPagar.State() == db::DataSetState::Browse)
        m_lista.Q_TituloPagar.Edit();
}

void TF_Titulo_Pagar_Detalhe::Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& d)
{
    if (!d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).IsNull() &&
        d.FieldByName(u"ORIGEM"_s).AsString() == u"A" &&
        d.FieldByName(u"OBSERVACAO"_s).AsString().startsWith(u"(CVF)"_s))
        Recusa(u"Operação não Permitida. A Ocorrência foi gerada automaticamente conforme Regra de "
               u"Vencimento em "
               u"dias Fixo. Por favor verifique."_s,
               ui::mtError);
    const auto tipo =
        Consulta(u"SELECT ATUALIZA_TITULO FROM KORDA_FIN.OCORRENCIA_PAGAR WHERE CODIGO_OCORRENCIA = :TIPO"_s,
                 {{"TIPO", d.FieldByName(u"ID_OCORRENCIA_PAGAR"_s).Value()}});
    if (tipo->IsEmpty() || tipo->Fields(0).AsFloat() != 1)
        return;
    const auto ultima =
        Consulta(u"SELECT H.ID_HISTORICO_OCORRENCIA FROM KORDA_FIN.HISTORICO_OCORRENCIA H\n"
                 u"  JOIN KORDA_FIN.OCORRENCIA_PAGAR O ON O.CODIGO_OCORRENCIA = H.CODIGO_OCORRENCIA\n"
                 u" WHERE H.SEQUENCIAL_TITULO_PAGAR = :TITULO AND O.ATUALIZA_TITULO = 1\n"
                 u" ORDER BY H.DATA_CRIACAO DESC, H.ID_HISTORICO_OCORRENCIA DESC"_s,
                 {{"TITULO", d.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).Value()}});
    if (!ultima->IsEmpty() &&
        ultima->Fields(0).AsFloat() != d.FieldByName(u"ID_HISTORICO_OCORRENCIA"_s).AsFloat())
        Recusa(u"Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do titulo "
               u"devem "
               u"ser excluídas de acordo com a ordem de criação das mesmas, a última criada deverá ser a "
               u"primeira a "
               u"ser excluída."_s,
               ui::mtError);
}

void TF_Titulo_Pagar_Detalhe::RecarregaTitulo()
{
    const auto t = Consulta(u"SELECT T.*, E.CODIGO_ESPECIE,\n"
                            u"       KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR,\n"
                            u"         TRUNC(SYSDATE)) VALOR_LIQUIDO,\n"
                            u"       KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR,\n"
                            u"         TRUNC(SYSDATE)) VALOR_ATUALIZADO\n"
                            u"  FROM KORDA_FIN.TITULO_PAGAR T\n"
                            u"  LEFT JOIN KORDA_FIN.ESPECIE_TITULO E\n"
                            u"    ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
                            u" WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"_s,
                            {{"CHAVE", Campo("SEQUENCIAL_TITULO_PAGAR").Value()}});
    if (!t->IsEmpty()) {
        db::Query& r = m_lista.Q_TituloPagar;
        if (!Editando())
            r.Edit();
        for (int i = 0; i < t->FieldCount(); ++i)
            if (db::Field* f = r.FindField(t->Fields(i).FieldName()))
                f->SetValue(t->Fields(i).Value());
        // What the database now holds is the stored state: it is neither
        // checked again nor written back.
        auto antes = std::exchange(r.BeforePost, nullptr);
        auto depois = std::exchange(r.AfterPost, nullptr);
        try {
            r.Post();
        } catch (...) {
            r.BeforePost = std::move(antes);
            r.AfterPost = std::move(depois);
            throw;
        }
        r.BeforePost = std::move(antes);
        r.AfterPost = std::move(depois);
        r.CommitUpdates();
    }
    ReabreCusto();
}

// The occurrence dialog.

TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia = nullptr;

TF_Titulo_Pagar_Detalhe_Ocorrencia::TF_Titulo_Pagar_Detalhe_Ocorrencia(TF_Titulo_Pagar_Detalhe& Editor)
    : TF_DetailGrid2(&Editor)
    , m_editor(Editor)
{
    setObjectName(u"F_Titulo_Pagar_Detalhe_Ocorrencia"_s);
    setWindowTitle(u"Detalhes Ocorrências"_s);
    auto* grade = new QGridLayout(Panel_Client);
    db::DataSource* ds = &Editor.DS_HistoricoOcorrencia;
    grade->addWidget(new QLabel(u"Data"_s, Panel_Client), 0, 0);
    DBDateEdit1 = new ui::DataDateEdit(Panel_Client);
    DBDateEdit1->setObjectName(u"DBDateEdit1"_s);
    DBDateEdit1->setDataSource(ds);
    DBDateEdit1->setDataField(u"DATA"_s);
    grade->addWidget(DBDateEdit1, 0, 1);
    grade->addWidget(new QLabel(u"Ocorrência"_s, Panel_Client), 1, 0);
    DBEdit1 = new ui::DataEdit(Panel_Client);
    DBEdit1->setObjectName(u"DBEdit1"_s);
    DBEdit1->setDataSource(ds);
    DBEdit1->setDataField(u"ID_OCORRENCIA_PAGAR"_s);
    grade->addWidget(DBEdit1, 1, 1);
    b_ocorrencia = new QToolButton(Panel_Client);
    b_ocorrencia->setObjectName(u"b_ocorrencia"_s);
    b_ocorrencia->setText(u"..."_s);
    grade->addWidget(b_ocorrencia, 1, 2);
    lblDescricao = new QLabel(Panel_Client);
    lblDescricao->setObjectName(u"lblDescricao"_s);
    grade->addWidget(lblDescricao, 1, 3);
    grade->addWidget(new QLabel(u"Complemento"_s, Panel_Client), 2, 0);
    edtComplemento = new ui::MaskEdit(Panel_Client);
    edtComplemento->setObjectName(u"edtComplemento"_s);
    grade->addWidget(edtComplemento, 2, 1);
    grade->addWidget(new QLabel(u"Observação"_s, Panel_Client), 3, 0);
    DBMemo1 = new ui::DataMemo(Panel_Client);
    DBMemo1->setObjectName(u"DBMemo1"_s);
    DBMemo1->setDataSource(ds);
    DBMemo1->setDataField(u"OBSERVACAO"_s);
    grade->addWidget(DBMemo1, 3, 1, 1, 3);
    ui::events(DBEdit1).OnExit = [this](QObject* s) { DBEdit1Exit(s); };
    connect(b_ocorrencia, &QToolButton::clicked, this, [this] { ui::guard([&] { b_ocorrenciaClick(); }); });
    ui::events(DBEdit1).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && b_ocorrencia->isEnabled()) {
            key = 0;
            b_ocorrenciaClick();
        }
    };
    // The value without the mask's literals and blanks: an untouched date
    // mask is no complement.
    connect(edtComplemento, &QLineEdit::textChanged, this, [this] {
        db::Query& q = m_editor.Q_HistoricoOcorrencia;
        if (q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert)
            q.FieldByName(u"COMPLEMENTO"_s).SetAsString(edtComplemento->Text().trimmed());
    });
    FirstTabField = DBDateEdit1;
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::FormShow(QObject* Sender)
{
    db::Query& q = m_editor.Q_HistoricoOcorrencia;
    if (q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert)
        q.FieldByName(u"DATA"_s).SetAsDateTime(std::floor(DataHoraServidor()));
    DBDateEdit1->setEnabled(false);
    edtComplemento->setEditMask(QString());
    edtComplemento->clear();
    TF_DetailGrid2::FormShow(Sender);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::B_NovoClick(QObject* Sender)
{
    Foca(DBEdit1);
    TF_DetailGrid2::B_NovoClick(Sender);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::b_ocorrenciaClick()
{
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.Close();
    p.Query.SQL.Clear();
    p.Query.SQL.Add(u"select descricao \"Descrição\", codigo_ocorrencia \"Código\"\n"
                    u"  from KORDA_FIN.ocorrencia_pagar\n"
                    u" where descricao like :wordsearch\n"
                    u"   and KORDA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(codigo_ocorrencia) = 1"_s);
    p.ResultField = 2;
    p.WordSearch = true;
    const rtl::Variant codigo = p.Open();
    if (codigo.isNull())
        return;
    db::Query& q = m_editor.Q_HistoricoOcorrencia;
    if (q.State() != db::DataSetState::Edit && q.State() != db::DataSetState::Insert)
        q.Edit();
    q.FieldByName(u"ID_OCORRENCIA_PAGAR"_s).SetValue(codigo);
    DBEdit1Exit(b_ocorrencia);
}

void TF_Titulo_Pagar_Detalhe_Ocorrencia::DBEdit1Exit(QObject*)
{
    db::Query& q = m_editor.Q_HistoricoOcorrencia;
    const auto t = TipoOcorrencia(q.FieldByName(u"ID_OCORRENCIA_PAGAR"_s).Value());
    const bool editando = q.State() == db::DataSetState::Edit || q.State() == db::DataSetState::Insert;
    const auto complemento = [&](const QString& valor, bool habilita) {
        edtComplemento->setText(valor);
        edtComplemento->setEnabled(habilita);
        ui::setControlColor(edtComplemento, habilita ? ui::clWindow : ui::clBtnFace);
        if (editando)
            q.FieldByName(u"COMPLEMENTO"_s).SetAsString(valor);
    };
    if (!t->IsEmpty()) {
        edtComplemento->setEditMask(QString());
        if (t->FieldByName(u"PERMISSAO"_s).AsFloat() == 0) {
            ui::MessageDlg(SemPermissao(t->Fields(0).AsString()), ui::mtError, ui::mbOK);
            Foca(DBEdit1);
            rtl::Abort();
        }
        const db::Dataset& m = m_editor.Lista().Q_TituloPagar;
        if (t->FieldByName(u"COMPLEMENTO"_s).AsFloat() == 1) {
            edtComplemento->setEnabled(true);
            ui::setControlColor(edtComplemento, ui::clWindow);
            const QString tipo = t->FieldByName(u"TIPO_COMPLEMENTO"_s).AsString();
            const QString campo = t->FieldByName(u"CAMPO_MODIFICACAO"_s).AsString();
            if (tipo == u"D")
                edtComplemento->setEditMask(u"!99/99/0000;0;"_s);
            else if (tipo == u"C" && campo == u"U")
                complemento(m.FieldByName(u"NUMERO_TITULO"_s).AsString(), true);
            else if (tipo == u"C" && campo == u"R")
                complemento(m.FieldByName(u"NUMERO_TITULO_BANCO"_s).AsString(), true);
            else if (tipo == u"C" && campo == u"G")
                complemento(u"."_s, false);
            else if (tipo == u"V")
                complemento(u"."_s, false);
        } else {
            complemento(u"."_s, false);
        }
    }
    const QString descricao = t->IsEmpty() ? QString() : t->Fields(0).AsString();
    lblDescricao->setText(descricao);
    if (editando)
        q.FieldByName(u"DESCRICAO_OCORRENCIA"_s).SetAsString(descricao);
}
