#include "module/fiscal_docs/U_Inutilizacao_CTe.h"

#include "module/edoc_manager/core/U_eDoc_Auxiliares.h"
#include "module/fiscal_docs/U_Inutilizacao_Servico.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

double& EmitenteDefault()
{
    static double emitente = 0;
    return emitente;
}

constexpr char16_t SQLTransportadoras[] =
    u"SELECT E.ID_ENTIDADE, E.CODIGO_ENTIDADE, E.NOME, KORDA.SO_NUMERO(E.CNPJ_CPF) CNPJ\n"
    u"  FROM KORDA_VEN.ENTIDADE E\n"
    u" WHERE EXISTS (SELECT 1 FROM KORDA_VEN.TRANSPORTADORA T\n"
    u"                WHERE T.ID_ENTIDADE = E.ID_ENTIDADE AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1)\n";

constexpr char16_t SQLHistoricoCTe[] =
    u"SELECT I.SERIE, I.NUMERO_INICIAL, I.NUMERO_FINAL, SUBSTR(I.MOTIVO, 1, 250) MOTIVO, I.DATA_CRIACAO,\n"
    u"       I.NUMERO_PROTOCOLO, I.USUARIO_CRIACAO, I.ID_CTE_INUTILIZACAO\n"
    u"  FROM KORDA_FIS.CTE_INUTILIZACAO I\n"
    u" WHERE I.ID_ENTIDADE_EMIT = :ID_ENTIDADE_EMIT\n"
    u"   AND I.NUMERO_PROTOCOLO IS NOT NULL\n"
    u" ORDER BY I.DATA_CRIACAO DESC, I.ID_CTE_INUTILIZACAO DESC";

constexpr char16_t SQLGravaCTe[] =
    u"INSERT INTO KORDA_FIS.CTE_INUTILIZACAO (ID_CTE_INUTILIZACAO, SERIE, NUMERO_INICIAL, NUMERO_FINAL,\n"
    u"       DATA_CRIACAO, USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, ID_ENTIDADE_EMIT)\n"
    u"VALUES (:ID_CTE_INUTILIZACAO, :SERIE, :NUMERO_INICIAL, :NUMERO_FINAL, SYSDATE, USER, :MOTIVO,\n"
    u"        :CODIGO_EMPRESA, :NUMERO_PROTOCOLO, :ID_ENTIDADE_EMIT)";

} // namespace

QString MensagemInutilizacaoCTeDesativada()
{
    return QStringLiteral(
        "A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes de "
        "produção o serviço de Inutilização de CT-e será desativado pela SEFAZ conforme Norma "
        "Técnica 2023.001");
}

double EmitenteDefaultInutilizacaoCTe()
{
    return EmitenteDefault();
}

TF_Inutilizacao_CTe::TF_Inutilizacao_CTe(QWidget* AOwner)
    : TF_DetailGrid5(AOwner)
    , _Q_Historico(std::make_unique<db::Query>(&Banco()))
    , _DS_Historico(std::make_unique<db::DataSource>(_Q_Historico.get()))
{
    setObjectName(QStringLiteral("F_Inutilizacao_CTe"));
    setWindowTitle(QStringLiteral("Inutilização CTe"));
    MostraBotao(B_Novo, false);
    B_Grava->setText(QStringLiteral("&Inutilizar"));
    B_Grava->setToolTip(QStringLiteral("Inutiliza faixa de numeração"));
    _Q_Historico->SQL.SetText(QString::fromUtf16(SQLHistoricoCTe));

    auto* caixa = new QVBoxLayout(Panel_Client);
    auto* campos = new QFormLayout;
    DBLookupComboBox1 = ui::create<QComboBox>(Panel_Client, QStringLiteral("DBLookupComboBox1"));
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this] { DBLookupComboBox1CloseUp(DBLookupComboBox1); });
    auto* emitente = new QHBoxLayout;
    edtEmitente = NumeroEdit(Panel_Client, QStringLiteral("edtEmitente"), 10);
    edtEmitente->installEventFilter(this);
    connect(edtEmitente, &QLineEdit::editingFinished, this, [this] { edtEmitenteExit(edtEmitente); });
    sbEmitente = ui::create<QToolButton>(Panel_Client, QStringLiteral("sbEmitente"));
    sbEmitente->setText(QStringLiteral("..."));
    sbEmitente->setToolTip(QStringLiteral("Pesquisa o emitente (F3)"));
    LigaClique(sbEmitente, [this](QObject* s) { sbEmitenteClick(s); });
    lblNomeEmitente = ui::create<QLabel>(Panel_Client, QStringLiteral("lblNomeEmitente"));
    emitente->addWidget(edtEmitente);
    emitente->addWidget(sbEmitente);
    emitente->addWidget(lblNomeEmitente, 1);
    Edt_Serie = NumeroEdit(Panel_Client, QStringLiteral("Edt_Serie"), 3);
    Edt_FaixaInicial = NumeroEdit(Panel_Client, QStringLiteral("Edt_FaixaInicial"), 9);
    Edt_FaixaFinal = NumeroEdit(Panel_Client, QStringLiteral("Edt_FaixaFinal"), 9);
    Memo_Motivo = ui::create<QPlainTextEdit>(Panel_Client, QStringLiteral("Memo_Motivo"));
    Memo_Motivo->setTabChangesFocus(true);
    campos->addRow(QStringLiteral("Empresa"), DBLookupComboBox1);
    campos->addRow(QStringLiteral("Emitente"), emitente);
    campos->addRow(QStringLiteral("Série"), Edt_Serie);
    campos->addRow(QStringLiteral("Faixa Inicial"), Edt_FaixaInicial);
    campos->addRow(QStringLiteral("Faixa Final"), Edt_FaixaFinal);
    campos->addRow(QStringLiteral("Motivo"), Memo_Motivo);
    caixa->addLayout(campos);

    DBGrid1 = ui::create<ui::DataGrid>(Panel_Client, QStringLiteral("DBGrid1"));
    const std::pair<const char*, const char*> colunas[] = {
        {"SERIE", "Série"},
        {"NUMERO_INICIAL", "Faixa Inicial"},
        {"NUMERO_FINAL", "Faixa Final"},
        {"MOTIVO", "Motivo"},
        {"DATA_CRIACAO", "Data"},
        {"NUMERO_PROTOCOLO", "Protocolo"},
        {"USUARIO_CRIACAO", "Usuário"},
    };
    for (const auto& [campo, titulo] : colunas)
        DBGrid1->addColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo));
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        DBGrid1->Columns(i).ReadOnly = true;
    DBGrid1->applyColumns();
    DBGrid1->setDataSource(_DS_Historico.get());
    caixa->addWidget(DBGrid1, 1);
    FirstTabField = DBLookupComboBox1;
}

TF_Inutilizacao_CTe::~TF_Inutilizacao_CTe()
{
    DBGrid1->setDataSource(nullptr);
}

bool TF_Inutilizacao_CTe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtEmitente && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        edtEmitenteKeyDown(edtEmitente, key, static_cast<QKeyEvent*>(event)->modifiers());
        if (key == 0)
            return true;
    }
    return TF_DetailGrid5::eventFilter(watched, event);
}

int TF_Inutilizacao_CTe::EmpresaEscolhida() const
{
    return DBLookupComboBox1->currentData().toInt();
}

void TF_Inutilizacao_CTe::AbreEmpresas()
{
    db::Query q(&Banco());
    q.SQL.SetText(
        QStringLiteral("SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL FROM KORDA_FIS.EMPRESA E\n"
                       " WHERE E.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORDA.EMPRESAS_PERMITIDAS)"));
    std::vector<std::pair<QString, int>> empresas;
    for (q.Open(); !q.Eof(); q.Next()) {
        const int codigo = q.Fields(0).AsInteger();
        // The number format "09": a sign blank and two digits.
        empresas.push_back(
            {QStringLiteral("( %1) ").arg(codigo, 2, 10, QLatin1Char('0')) + q.Fields(1).AsString(), codigo});
    }
    std::sort(empresas.begin(), empresas.end());
    DBLookupComboBox1->clear();
    for (const auto& [texto, codigo] : empresas)
        DBLookupComboBox1->addItem(texto, codigo);
    DBLookupComboBox1->setCurrentIndex(DBLookupComboBox1->findData(int(EmpresaAtual().toInt())));
}

void TF_Inutilizacao_CTe::FormShow(QObject* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    AbreEmpresas();
    NovaLinha();
    if (_idEmitente > 0)
        atualizaGrid();
    if (_emitenteInicial > 0) {
        edtEmitente->setText(QString::number(qint64(_emitenteInicial)));
        edtEmitenteExit(edtEmitente);
        Edt_Serie->setFocus();
    } else {
        setarEmitenteDefault();
    }
}

void TF_Inutilizacao_CTe::NovaLinha()
{
    _idInutilizacao = ProximoSequencial(QStringLiteral("korda_fis.sq_cte_inutilizacao"));
}

void TF_Inutilizacao_CTe::atualizaGrid()
{
    _Q_Historico->Close();
    _Q_Historico->ParamByName(QStringLiteral("ID_ENTIDADE_EMIT")).SetAsFloat(_idEmitente);
    _Q_Historico->Open();
}

void TF_Inutilizacao_CTe::setarEmitenteDefault()
{
    EmitenteDefault() = 0;
    db::Query q(&Banco());
    q.SQL.SetText(
        QString::fromUtf16(SQLTransportadoras) +
        QStringLiteral("   AND KORDA.SO_NUMERO(E.CNPJ_CPF) = (SELECT KORDA.SO_NUMERO(EM.CGC)\n"
                       "         FROM KORDA_FIS.EMPRESA EM WHERE EM.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
                       " ORDER BY E.ID_ENTIDADE"));
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(EmpresaEscolhida());
    q.Open();
    if (q.IsEmpty())
        return;
    _idEmitente = q.FieldByName(QStringLiteral("ID_ENTIDADE")).AsFloat();
    EmitenteDefault() = _idEmitente;
    if (edtEmitente->text().trimmed().isEmpty())
        edtEmitente->setText(q.FieldByName(QStringLiteral("CODIGO_ENTIDADE")).AsString());
    edtEmitenteExit(edtEmitente);
}

void TF_Inutilizacao_CTe::DBLookupComboBox1CloseUp(QObject*)
{
    atualizaGrid();
    setarEmitenteDefault();
}

void TF_Inutilizacao_CTe::sbEmitenteClick(QObject*)
{
    std::unique_ptr<TF_PesquisaGlobal5> proprio;
    TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
    if (!pesquisa) {
        proprio = std::make_unique<TF_PesquisaGlobal5>();
        pesquisa = proprio.get();
    }
    const rtl::Variant escolha = pesquisa->Open(
        QStringLiteral("SELECT E.CODIGO_ENTIDADE \"Emitente\", E.NOME \"Razão Social\", E.ID_ENTIDADE\n"
                       "  FROM KORDA_VEN.ENTIDADE E\n"
                       " WHERE EXISTS (SELECT 1 FROM KORDA_VEN.TRANSPORTADORA T\n"
                       "                WHERE T.ID_ENTIDADE = E.ID_ENTIDADE\n"
                       "                  AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1)\n"
                       " ORDER BY E.NOME"),
        3, 2, 3, pgWordSearch, QString());
    if (escolha.isNull())
        return;
    _idEmitente = escolha.toFloat();
    db::Query q(&Banco());
    q.SQL.SetText(
        QStringLiteral("SELECT CODIGO_ENTIDADE FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE"));
    q.ParamByName(QStringLiteral("ID_ENTIDADE")).SetAsFloat(_idEmitente);
    q.Open();
    edtEmitente->setText(q.IsEmpty() ? QString() : q.Fields(0).AsString());
    edtEmitenteExit(edtEmitente);
}

void TF_Inutilizacao_CTe::edtEmitenteExit(QObject*)
{
    const qint64 codigo = edtEmitente->text().trimmed().toLongLong();
    if (codigo == 0)
        return;
    db::Query q(&Banco());
    q.SQL.SetText(QString::fromUtf16(SQLTransportadoras) +
                  QStringLiteral("   AND E.CODIGO_ENTIDADE = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsFloat(double(codigo));
    q.Open();
    lblNomeEmitente->setText(q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("NOME")).AsString());
    _idEmitente = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("ID_ENTIDADE")).AsFloat();
    atualizaGrid();
}

void TF_Inutilizacao_CTe::edtEmitenteKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3) {
        Key = 0;
        sbEmitenteClick(sbEmitente);
    }
}

void TF_Inutilizacao_CTe::B_GravaClick(QObject*)
{
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"),
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
        inutiliza();
}

void TF_Inutilizacao_CTe::inutiliza()
{
    const QString inicial = Edt_FaixaInicial->text().trimmed();
    const QString final_ = Edt_FaixaFinal->text().trimmed();
    const QString serie = Edt_Serie->text().trimmed();
    const QString motivo = Memo_Motivo->toPlainText();
    if (inicial.isEmpty())
        return Erro(QStringLiteral("O Campo faixa inicial deve ser preenchido!"));
    if (final_.isEmpty())
        return Erro(QStringLiteral("O Campo faixa final deve ser preenchido!"));
    if (serie.isEmpty())
        return Erro(QStringLiteral("O Campo Série deve ser preenchido!"));
    if (_idEmitente <= 0)
        return Erro(QStringLiteral("O Emitente deve ser preenchido!"));
    if (final_.toLongLong() < inicial.toLongLong()) {
        ui::MessageDlg(QStringLiteral("O campo faixa inicial não pode ser maior que o campo faixa final!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    if (motivo.size() < 15)
        return Erro(QStringLiteral("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"));
    _empresaLinha = EmpresaEscolhida();
    try {
        enviarInutilizacao(inicial, final_, _empresaLinha, serie, motivo);
    } catch (...) {
        throw Excecao(QStringLiteral("Problemas ao Inutilizar numeração!\n") +
                      ui::exceptionText(std::current_exception()));
    }
}

void TF_Inutilizacao_CTe::enviarInutilizacao(const QString& numeroInicial, const QString& numeroFinal,
                                             int empresa, const QString& serie, const QString& justificativa)
{
    try {
        const TParametrosInutilizacao p = LeParametrosInutilizacao(empresa, _idEmitente);
        if (!p.encontrado)
            return Erro(QStringLiteral("Parâmetros não cadastrados para empresa ") +
                        QString::number(empresa) + QStringLiteral("! Por Favor verifique!"));
        if (RetornaMensageiro(empresa) != u"M")
            return Erro(MensagemInutilizacaoCTeDesativada());
        const net::HttpClient http = ClienteInutilizacao(p);
        ServerURL = ServidorInutilizacao(p);
        const net::FormFields campos = {
            {QStringLiteral("Ano"), p.ano},         {QStringLiteral("cnpj"), p.cnpj},
            {QStringLiteral("Serie"), serie},       {QStringLiteral("CTIni"), numeroInicial},
            {QStringLiteral("CTFin"), numeroFinal}, {QStringLiteral("Justificativa"), justificativa}};
        QStringList linhas;
        for (const auto& [nome, valor] : campos)
            linhas << nome + u'=' + valor;
        net::FormFields corpo = campos;
        corpo.append({QStringLiteral("arquivo"),
                      QString::fromLatin1(
                          net::urlEncode(linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")))});
        const QString retorno =
            http.postForm(QUrl(ServerURL + QStringLiteral("/ManagerAPIWeb/cte/inutiliza")), corpo).text();
        validaException(retorno);
        validaRetornoInutilizacao(retorno);
    } catch (...) {
        Erro(QStringLiteral("Problemas ao inutilizar faixa de numeração!\n") +
             ui::exceptionText(std::current_exception()));
    }
}

void TF_Inutilizacao_CTe::validaException(const QString& retorno)
{
    ValidaExcecaoInutilizacao(retorno);
}

void TF_Inutilizacao_CTe::validaRetornoInutilizacao(const QString& retorno)
{
    QString texto = retorno.trimmed();
    texto.replace(u'|', u' ').replace(u';', u' ');
    qsizetype branco = texto.indexOf(u' ');
    const QString protocolo = branco < 0 ? texto : texto.left(branco);
    texto = branco < 0 ? QString() : texto.mid(branco + 1);
    branco = texto.indexOf(u' ');
    texto = branco < 0 ? QString() : texto.mid(branco + 1);
    GravaLinha(protocolo);
    ui::MessageDlg(texto, ui::mtInformation, ui::mbOK);
    Edt_Serie->clear();
    Edt_FaixaInicial->clear();
    Edt_FaixaFinal->clear();
    Memo_Motivo->clear();
    atualizaGrid();
    NovaLinha();
}

void TF_Inutilizacao_CTe::GravaLinha(const QString& protocolo)
{
    db::Database& banco = Banco();
    banco.StartTransaction();
    try {
        db::Query q(&banco);
        q.SQL.SetText(QString::fromUtf16(SQLGravaCTe));
        q.ParamByName(QStringLiteral("ID_CTE_INUTILIZACAO")).SetAsFloat(_idInutilizacao);
        q.ParamByName(QStringLiteral("SERIE")).SetAsInteger(Edt_Serie->text().toInt());
        q.ParamByName(QStringLiteral("NUMERO_INICIAL")).SetAsFloat(Edt_FaixaInicial->text().toDouble());
        q.ParamByName(QStringLiteral("NUMERO_FINAL")).SetAsFloat(Edt_FaixaFinal->text().toDouble());
        q.ParamByName(QStringLiteral("MOTIVO")).SetAsString(Memo_Motivo->toPlainText());
        // Without an issuer found for the company the range is kept without it.
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
            .SetValue(EmitenteDefault() > 0 ? rtl::Variant(_empresaLinha) : rtl::Variant());
        q.ParamByName(QStringLiteral("NUMERO_PROTOCOLO")).SetAsString(protocolo);
        q.ParamByName(QStringLiteral("ID_ENTIDADE_EMIT")).SetAsFloat(_idEmitente);
        q.ExecSQL();
        banco.Commit();
    } catch (...) {
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
}
