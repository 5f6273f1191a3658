#include "module/invoice_editor/U_Nota_Entrada_ConsultaChave.h"

#include "module/framework/U_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/WS_MDE.h"
#include "platform/db/Database.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Timer.h"

#include <QLabel>
#include <QThread>
#include <QToolButton>
#include <QUrl>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t NaoLocalizada[] = u"NÃO LOCALIZADA";

const char16_t* const TextoNaoLocalizada =
    u"Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\r"
    u"Por favor, informe a Data de Entrada e Emissão da nota, verifique clicando no botão\r"
    u"\"Sincronizar com SEFAZ\" e repita a operação! ";

struct Configuracao {
    const char* coluna;
    const char16_t* faltando;
};
// In the order they are checked: the last one missing stays on the status line.
constexpr Configuracao Configuracoes[] = {
    {"XML_HOST", u"Atenção! Host não configurado!"},
    {"XML_PORTA", u"Atenção! Porta não configurada!"},
    {"XML_GRUPO", u"Atenção! Grupo não configurado!"},
    {"XML_USUARIO", u"Atenção! Usuario não configurado!"},
    {"XML_SENHA", u"Atenção! Senha não configurada!"},
    {"EDOC_DELIMITADOR", u"Atenção! Delimitador não configurado!"},
};

// Starts the timer again when the scope ends, however it ends.
class ReligaTimer {
public:
    explicit ReligaTimer(ui::Timer* timer)
        : m_timer(timer)
    {
    }
    ~ReligaTimer() { m_timer->setEnabled(true); }
    ReligaTimer(const ReligaTimer&) = delete;
    ReligaTimer& operator=(const ReligaTimer&) = delete;

private:
    ui::Timer* m_timer;
};

void Pausa()
{
    QThread::msleep(300);
}

} // namespace

TNota_Entrada_ConsultaChave::TNota_Entrada_ConsultaChave(TF_Nota_Entrada_Detalhe_Novo& Editor)
    : QObject(&Editor)
    , Editor(Editor)
{
    setObjectName(u"ConsultaChave"_s);
    Q_ParametrosEDoc.SQL.SetText(
        u"SELECT P.XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_USUARIO, P.XML_SENHA, P.EDOC_DELIMITADOR, "
        u"P.EDOC_SERIE_SCAN, P.EDOC_MOTIVOS_CONTINGENCIA, P.IDENTIFICACAO_AMBIENTE_NFE, E.UF, "
        u"U.FUSO_HORARIO, KORDA.SO_NUMERO(E.CGC) CNPJ "
        u"FROM KORDA_NFE.PARAMETROS P, KORDA_FIS.EMPRESA E, KORDA_MAT.ESTADO U "
        u"WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA AND E.UF = U.UF "
        u"AND P.CODIGO_EMPRESA = KORDA.PKG_KORDA.GET_EMPRESA"_s);
    TNota_Entrada_Categoria* c = Editor.Categoria;
    if (!c || !c->PnConsultaChaveAcesso)
        return;
    c->ConsultaChaveSefaz = [this] { ConsultaChaveSefaz(); };
    c->btnConsultarChave->setToolTip(u"Consultar situação da Nota na SEFAZ."_s);
    c->btnSincronizarChave->setToolTip(u"Sincronizar com SEFAZ."_s);
    ui::events(c->btnConsultarChave).OnClick =
        ui::method(this, &TNota_Entrada_ConsultaChave::SBConsultaSEFAZClick);
    ui::events(c->btnSincronizarChave).OnClick =
        ui::method(this, &TNota_Entrada_ConsultaChave::SBSinconizaSEFAZClick);
}

db::Dataset& TNota_Entrada_ConsultaChave::Nota() const
{
    return *Editor.MainTable;
}

db::Field& TNota_Entrada_ConsultaChave::F(const char* nome) const
{
    return Nota().FieldByName(QString::fromUtf8(nome));
}

QString TNota_Entrada_ConsultaChave::Parametro(const char* coluna)
{
    if (!Q_ParametrosEDoc.Active() || Q_ParametrosEDoc.IsEmpty())
        return {};
    return Q_ParametrosEDoc.FieldByName(QString::fromUtf8(coluna)).AsString().trimmed();
}

void TNota_Entrada_ConsultaChave::Status(const QString& texto, ui::TColor cor)
{
    QLabel* l = Editor.Categoria->LblResultadoSefaz;
    ui::setFontColor(l, cor);
    l->setText(texto);
    ui::setShown(l, true);
}

void TNota_Entrada_ConsultaChave::LimpaResultado()
{
    MostraIcones(false, false);
    Editor.Categoria->LblResultadoSefaz->clear();
    ui::setShown(Editor.Categoria->LblResultadoSefaz, false);
}

void TNota_Entrada_ConsultaChave::MostraIcones(bool ok, bool erro)
{
    ui::setShown(Editor.Categoria->imgChaveValida, ok);
    ui::setShown(Editor.Categoria->imgChaveInvalida, erro);
}

void TNota_Entrada_ConsultaChave::SBConsultaSEFAZClick(QObject*)
{
    LimpaResultado();
    ConsultaChaveSefaz();
}

void TNota_Entrada_ConsultaChave::SBSinconizaSEFAZClick(QObject*)
{
    LimpaResultado();
    SincronizaSefaz();
}

void TNota_Entrada_ConsultaChave::CarregaParametrosEDoc()
{
    if (!Q_ParametrosEDoc.GetDatabase())
        Q_ParametrosEDoc.SetDatabase(Editor.MainTable->GetDatabase());
    Q_ParametrosEDoc.Close();
    Q_ParametrosEDoc.Open();
    bool completo = true;
    for (const Configuracao& c : Configuracoes)
        if (Parametro(c.coluna).isEmpty()) {
            Status(QString::fromUtf16(c.faltando), ui::clRed);
            completo = false;
        }
    if (!completo)
        throw std::runtime_error(
            QString(u"Atenção! Host não configurado para CNPJ "_s + Parametro("CNPJ")).toStdString());
    QLabel* l = Editor.Categoria->LblResultadoSefaz;
    ui::setControlColor(l, ui::clBtnFace);
    l->clear();
    ServerURL = u"http://"_s + Parametro("XML_HOST") + u':' + Parametro("XML_PORTA");
    IdHTTP1.headers.clear();
    IdHTTP1.setManagerCookie(Parametro("CNPJ"), Parametro("XML_GRUPO"), Parametro("XML_USUARIO"),
                             Parametro("XML_SENHA"));
}

void TNota_Entrada_ConsultaChave::ConsultaChaveSefaz()
{
    ui::Timer* timer = Editor.Categoria->TimerSefaz;
    timer->setEnabled(false);
    const ReligaTimer religa(timer);
    const ui::HourglassCursor cursor;

    const QString chave = F("CHAVE_ACESSO_NFE").AsString().trimmed();
    // Only digits reach the service's filter text.
    if (chave.isEmpty() || !SoDigitos(chave))
        return;

    NFeStructArray notas;
    try {
        CarregaParametrosEDoc();
        const auto servico = ObtemServicoIQPV(false);
        const double entrada = F("DATA_ENTRADA").AsDateTime();
        const bool comEmissao = !F("DATA_ENTRADA").IsNull() && !F("DATA_EMISSAO").IsNull();
        const double inicio = comEmissao ? F("DATA_EMISSAO").AsDateTime() : entrada - 15;
        notas = servico->ConsultaNotasDestinadas(
            Parametro("XML_GRUPO"), Parametro("CNPJ"), rtl::FormatDateTime(u"dd/mm/yyyy", inicio),
            rtl::FormatDateTime(u"dd/mm/yyyy", entrada), 50, u" chave like '"_s + chave + u'\'');
    } catch (...) {
        // A key that could not be checked must not be stored as checked.
        Editor.FErroChaveAcessoSefaz = QString::fromUtf16(NaoLocalizada);
        throw;
    }

    for (const NFeStruct& nota : std::as_const(notas)) {
        if (nota.chave.trimmed() != chave)
            continue;
        if (nota.situacao != u"AUTORIZADA") {
            Status(u"Nota Cancelada na SEFAZ!"_s, ui::clRed);
            MostraIcones(false, true);
            Editor.FErroChaveAcessoSefaz = nota.situacao;
            ui::MessageDlg(u"Não é permitido gravar essa Nota pois ela se encontra "_s + nota.situacao +
                               u" na SEFAZ! Por favor, verifique!"_s,
                           ui::mtError, ui::mbOK);
        } else {
            ui::setShown(Editor.Categoria->LblResultadoSefaz, false);
            MostraIcones(true, false);
            Editor.FErroChaveAcessoSefaz = u"N"_s;
        }
    }
    if (!notas.isEmpty())
        return;
    if (Editor.SincronizaTecnoSpeed == 0) {
        SincronizaSefaz();
        return;
    }
    Status(u"Nota não localizada na SEFAZ! Tente a opção Sincronizar!"_s, ui::clRed);
    MostraIcones(false, true);
    Editor.FErroChaveAcessoSefaz = QString::fromUtf16(NaoLocalizada);
    Editor.SincronizaTecnoSpeed = 0;
    ui::MessageDlg(QString::fromUtf16(TextoNaoLocalizada), ui::mtError, ui::mbOK);
}

void TNota_Entrada_ConsultaChave::SincronizaSefaz()
{
    ui::Timer* timer = Editor.Categoria->TimerSefaz;
    QLabel* l = Editor.Categoria->LblResultadoSefaz;
    MostraIcones(false, false);
    timer->setEnabled(false);
    ui::setShown(l, true);
    CarregaParametrosEDoc();
    const ReligaTimer religa(timer);
    Editor.FErroChaveAcessoSefaz = QString::fromUtf16(NaoLocalizada);
    Status(u"Enviando solicitação a Sefaz...(esse processo demora um pouco)"_s, ui::clBlack);
    l->repaint();

    const QString resposta =
        IdHTTP1
            .postForm(QUrl(ServerURL + u"/ManagerAPIWeb/nfe/envia"_s), {{u"arquivo"_s, u"Documento=dfe"_s}})
            .text();
    Editor.SincronizaTecnoSpeed = 1;
    TrataRespostaSincronismo(resposta);
}

void TNota_Entrada_ConsultaChave::TrataRespostaSincronismo(const QString& resposta)
{
    QLabel* l = Editor.Categoria->LblResultadoSefaz;
    const QString d = Parametro("EDOC_DELIMITADOR");
    l->clear();
    Pausa();
    if (resposta.contains(u"138"_s + d)) {
        Status(u"Existem mais documentos, por favor repita a operação."_s, ui::clRed);
        ConsultaChaveSefaz();
    } else if (resposta.contains(u"137"_s + d)) {
        Status(u"Sincronismo OK. Não existem mais documentos para sincronizar."_s, ui::clBlue);
        ConsultaChaveSefaz();
    } else if (resposta.contains(u"656"_s + d)) {
        Status(u"Consumo indevido, tente mais tarde."_s, ui::clRed);
    } else {
        QString texto = resposta;
        if (resposta.contains(u"EXCEPTION"_s))
            texto.remove(u"EXCEPTION,EspdAPIWebAuthenticationException,"_s);
        else
            texto.replace(d, u"\r"_s);
        // The login travels in the cookie only: a reply that repeats the
        // password does not put it on the screen.
        const QString senha = Parametro("XML_SENHA");
        if (!senha.isEmpty())
            texto.replace(senha, u"******"_s);
        Status(texto, ui::clRed);
        MostraIcones(false, true);
    }
}
