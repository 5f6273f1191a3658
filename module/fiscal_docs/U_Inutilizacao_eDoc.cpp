#include "module/fiscal_docs/U_Inutilizacao_eDoc.h"

#include "module/edoc_manager/core/U_eDoc_Auxiliares.h"
#include "module/fiscal_docs/U_Inutilizacao_Servico.h"
#include "module/fiscal_docs/U_InutilizarNFe.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace {

double& Tipo()
{
    static double tipo = 0;
    return tipo;
}

QString& Protocolo()
{
    static QString protocolo;
    return protocolo;
}

QString& Retorno()
{
    static QString retorno;
    return retorno;
}

constexpr char16_t SQLHistorico[] =
    u"SELECT I.SERIE, I.NUMERO_INICIAL, I.NUMERO_FINAL, SUBSTR(I.MOTIVO, 1, 250) MOTIVO, I.DATA_CRIACAO,\n"
    u"       I.NUMERO_PROTOCOLO, I.USUARIO_CRIACAO,\n"
    u"       CASE I.INDICADOR_OPERACAO WHEN 0 THEN '0 - Entrada' WHEN 1 THEN '1 - Saída' END OPERACAO,\n"
    u"       I.ID_INUTILIZACAO_NFE\n"
    u"  FROM KORDA_MAT.INUTILIZACAO_NFE I\n"
    u" WHERE I.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    u"   AND I.NUMERO_PROTOCOLO IS NOT NULL\n"
    u"   AND (:TIPO <> 1 OR I.SERIE = (SELECT P.SERIE_NFSE FROM KORDA_VEN.PARAMETROS P\n"
    u"                                  WHERE P.CODIGO_EMPRESA = I.CODIGO_EMPRESA))\n"
    u" ORDER BY I.DATA_CRIACAO DESC, I.ID_INUTILIZACAO_NFE DESC";

constexpr char16_t SQLGrava[] =
    u"INSERT INTO KORDA_MAT.INUTILIZACAO_NFE (ID_INUTILIZACAO_NFE, SERIE, NUMERO_INICIAL, NUMERO_FINAL,\n"
    u"       DATA_CRIACAO, USUARIO_CRIACAO, MOTIVO, CODIGO_EMPRESA, NUMERO_PROTOCOLO, INDICADOR_OPERACAO)\n"
    u"VALUES (:ID_INUTILIZACAO_NFE, :SERIE, :NUMERO_INICIAL, :NUMERO_FINAL, SYSDATE, USER, :MOTIVO,\n"
    u"        :CODIGO_EMPRESA, :NUMERO_PROTOCOLO, :INDICADOR_OPERACAO)";

} // namespace

void setarTipoInutilizacao(double pnota_servico_eletronica)
{
    Tipo() = pnota_servico_eletronica;
}

double TipoInutilizacao()
{
    return Tipo();
}

void setarProtocolo(const QString& protocolo)
{
    Protocolo() = protocolo;
}

void setarRetorno(const QString& retorno)
{
    Retorno() = retorno;
}

const QString& UltimoProtocoloInutilizacao()
{
    return Protocolo();
}

const QString& UltimoRetornoInutilizacao()
{
    return Retorno();
}

TF_Inutilizacao_eDoc::TF_Inutilizacao_eDoc(QWidget* AOwner)
    : TF_DetailGrid5(AOwner)
    , _Q_Historico(std::make_unique<db::Query>(&BancoPorAlias(QString::fromUtf16(AliasBancoDados))))
    , _DS_Historico(std::make_unique<db::DataSource>(_Q_Historico.get()))
{
    setObjectName(QStringLiteral("F_Inutilizacao_eDoc"));
    setWindowTitle(QStringLiteral("Inutilização"));
    MostraBotao(B_Novo, false);
    B_Grava->setText(QStringLiteral("&Inutilizar"));
    B_Grava->setToolTip(QStringLiteral("Inutiliza faixa de numeração"));
    _Q_Historico->SQL.SetText(QString::fromUtf16(SQLHistorico));

    auto* caixa = new QVBoxLayout(Panel_Client);
    auto* campos = new QFormLayout;
    Edt_Serie = NumeroEdit(Panel_Client, QStringLiteral("Edt_Serie"), 3);
    Edt_FaixaInicial = NumeroEdit(Panel_Client, QStringLiteral("Edt_FaixaInicial"), 9);
    Edt_FaixaFinal = NumeroEdit(Panel_Client, QStringLiteral("Edt_FaixaFinal"), 9);
    cbOperacao = ui::create<QComboBox>(Panel_Client, QStringLiteral("cbOperacao"));
    cbOperacao->addItems({QStringLiteral("0 - Entrada"), QStringLiteral("1 - Saída")});
    cbOperacao->setCurrentIndex(1);
    cbOperacao->installEventFilter(this);
    Memo_Motivo = ui::create<QPlainTextEdit>(Panel_Client, QStringLiteral("Memo_Motivo"));
    Memo_Motivo->setTabChangesFocus(true);
    campos->addRow(QStringLiteral("Operação"), cbOperacao);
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
        {"OPERACAO", "Operação"},
    };
    for (const auto& [campo, titulo] : colunas)
        DBGrid1->addColumn(QString::fromUtf8(campo), QString::fromUtf8(titulo));
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        DBGrid1->Columns(i).ReadOnly = true;
    DBGrid1->applyColumns();
    DBGrid1->setDataSource(_DS_Historico.get());
    caixa->addWidget(DBGrid1, 1);
    FirstTabField = Edt_Serie;
}

TF_Inutilizacao_eDoc::~TF_Inutilizacao_eDoc()
{
    DBGrid1->setDataSource(nullptr);
}

// Only the mouse changes the operation.
bool TF_Inutilizacao_eDoc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbOperacao && (event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel))
        return true;
    return TF_DetailGrid5::eventFilter(watched, event);
}

void TF_Inutilizacao_eDoc::FormShow(QObject* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    _empresa = int(EmpresaAtual().toInt());
    AtualizaHistorico();
    NovaLinha();
}

void TF_Inutilizacao_eDoc::AtualizaHistorico()
{
    _Q_Historico->Close();
    _Q_Historico->ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(_empresa);
    _Q_Historico->ParamByName(QStringLiteral("TIPO")).SetAsInteger(Tipo() == 1 ? 1 : 0);
    _Q_Historico->Open();
}

void TF_Inutilizacao_eDoc::NovaLinha()
{
    _idInutilizacao = ProximoSequencial(QStringLiteral("korda_mat.sq_inutilizacao_nfe"));
    Edt_Serie->clear();
    Edt_FaixaInicial->clear();
    Edt_FaixaFinal->clear();
    Memo_Motivo->clear();
}

void TF_Inutilizacao_eDoc::B_GravaClick(QObject*)
{
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"),
                       ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
        inutiliza();
}

void TF_Inutilizacao_eDoc::inutiliza()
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
    if (final_.toLongLong() < inicial.toLongLong()) {
        ui::MessageDlg(QStringLiteral("O campo faixa inicial não pode ser maior que o campo faixa final!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    if (motivo.size() < 15)
        return Erro(QStringLiteral("O Campo motivo deve ser preenchido e ter mais de 15 caracteres!"));
    try {
        enviarInutilizacao(inicial, final_, _empresa, serie, motivo);
    } catch (...) {
        throw Excecao(QStringLiteral("Problemas ao Inutilizar numeração!\n") +
                      ui::exceptionText(std::current_exception()));
    }
}

void TF_Inutilizacao_eDoc::enviarInutilizacao(const QString& numeroInicial, const QString& numeroFinal,
                                              int empresa, const QString& serie, const QString& justificativa)
{
    try {
        const TParametrosInutilizacao p = LeParametrosInutilizacao(empresa);
        const bool servico = Tipo() == 1;
        if (!servico && RetornaMensageiro(empresa) != u"M") {
            const auto componente = CriaComponenteNFe(empresa);
            const TRetornoManager r = InutilizarNFe(*componente, p.ano, p.cnpj, QStringLiteral("55"), serie,
                                                    numeroInicial, numeroFinal, justificativa);
            ui::MessageDlg(r.codigoRetorno + QStringLiteral(" - ") + r.descricaoRetorno, ui::mtInformation,
                           ui::mbOK);
            if (r.codigoRetorno != u"102")
                return;
            const QString xml = r.XML ? r.XML->join(u'\n') : QString();
            GravaLinha(r.protocolo, &xml);
            AtualizaHistorico();
            NovaLinha();
            return;
        }
        const net::HttpClient http = ClienteInutilizacao(p);
        const QString caminho = servico ? QStringLiteral("/ManagerAPIWeb/nfse/inutiliza")
                                        : QStringLiteral("/ManagerAPIWeb/nfe/inutiliza");
        const QString retorno = http.postForm(QUrl(ServidorInutilizacao(p) + caminho),
                                              {{QStringLiteral("Grupo"), p.grupo},
                                               {QStringLiteral("CNPJ"), p.cnpj},
                                               {QStringLiteral("Ano"), p.ano},
                                               {QStringLiteral("Serie"), serie},
                                               {QStringLiteral("NFIni"), numeroInicial},
                                               {QStringLiteral("NFFin"), numeroFinal},
                                               {QStringLiteral("Justificativa"), justificativa}})
                                    .text();
        validaException(retorno);
        validaRetornoInutilizacao(retorno);
    } catch (...) {
        Erro(QStringLiteral("Problemas ao inutilizar faixa de numeração!\n") +
             ui::exceptionText(std::current_exception()));
    }
}

void TF_Inutilizacao_eDoc::validaException(const QString& retorno)
{
    ValidaExcecaoInutilizacao(retorno);
}

void TF_Inutilizacao_eDoc::validaRetornoInutilizacao(const QString& retorno)
{
    QString texto = retorno.trimmed();
    texto.replace(u'|', u' ').replace(u';', u' ');
    const qsizetype branco = texto.indexOf(u' ');
    const QString protocolo = branco < 0 ? texto : texto.left(branco);
    texto = branco < 0 ? QString() : texto.mid(branco + 1);
    const qsizetype virgula = texto.indexOf(u',');
    if (virgula >= 0)
        texto = texto.mid(virgula + 1);
    setarProtocolo(protocolo);
    setarRetorno(texto);
    GravaLinha(protocolo, nullptr);
    ui::MessageDlg(texto, ui::mtInformation, ui::mbOK);
    AtualizaHistorico();
    NovaLinha();
}

void TF_Inutilizacao_eDoc::GravaLinha(const QString& protocolo, const QString* xml)
{
    db::Database& banco = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    banco.StartTransaction();
    try {
        db::Query q(&banco);
        q.SQL.SetText(QString::fromUtf16(SQLGrava));
        q.ParamByName(QStringLiteral("ID_INUTILIZACAO_NFE")).SetAsFloat(_idInutilizacao);
        q.ParamByName(QStringLiteral("SERIE")).SetAsInteger(Edt_Serie->text().toInt());
        q.ParamByName(QStringLiteral("NUMERO_INICIAL")).SetAsFloat(Edt_FaixaInicial->text().toDouble());
        q.ParamByName(QStringLiteral("NUMERO_FINAL")).SetAsFloat(Edt_FaixaFinal->text().toDouble());
        q.ParamByName(QStringLiteral("MOTIVO")).SetAsString(Memo_Motivo->toPlainText());
        q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsInteger(_empresa);
        q.ParamByName(QStringLiteral("NUMERO_PROTOCOLO")).SetAsString(protocolo);
        // The operation shown when the range is stored, not when the row began.
        q.ParamByName(QStringLiteral("INDICADOR_OPERACAO")).SetAsInteger(cbOperacao->currentIndex());
        q.ExecSQL();
        if (xml) {
            try {
                db::Query x(&banco);
                x.SQL.SetText(QStringLiteral("UPDATE KORDA_MAT.INUTILIZACAO_NFE SET XML = :XML\n"
                                             " WHERE ID_INUTILIZACAO_NFE = :ID_INUTILIZACAO_NFE"));
                x.ParamByName(QStringLiteral("XML")).SetAsString(*xml);
                x.ParamByName(QStringLiteral("ID_INUTILIZACAO_NFE")).SetAsFloat(_idInutilizacao);
                x.ExecSQL();
            } catch (...) {
                throw Excecao(QStringLiteral("Problemas ao setar o XML da inutilizacao!\n") +
                              ui::exceptionText(std::current_exception()));
            }
        }
        banco.Commit();
    } catch (...) {
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
}
