// The workspace's connection to the document-manager service, which the
// intake actions and the mapping form's DANFE preview use.
#include "module/framework/Excecao.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// 0 means the connection's current company.
constexpr char16_t SQLParametrosEDoc[] =
    u"SELECT P.XML_USUARIO, LOWER(P.XML_HOST) XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_SENHA,\n"
    u"       P.EDOC_SERIE_SCAN, P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR,\n"
    u"       KORDA.SO_NUMERO(E.CGC) CNPJ, P.IDENTIFICACAO_AMBIENTE_NFE, UF.FUSO_HORARIO, E.UF\n"
    u"  FROM KORDA_NFE.PARAMETROS P\n"
    u"  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_MAT.ESTADO UF ON UF.UF = E.UF\n"
    u" WHERE P.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, KORDA.PKG_KORDA.GET_EMPRESA, :CODIGO_EMPRESA)";

} // namespace

void TF_Nota_Entrada_Novo::RegistraResultadoImportacao(const QString& Texto, const QColor& Cor, bool Negrito)
{
    const QString linha = Texto.toHtmlEscaped();
    redtResultado->appendHtml(
        QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
            .arg(Cor.name(), Negrito ? QStringLiteral("font-weight:bold") : QString(), linha));
    QScrollBar* barra = redtResultado->verticalScrollBar();
    barra->setValue(barra->maximum());
    redtResultado->repaint();
    QApplication::processEvents();
}

void TF_Nota_Entrada_Novo::ConectaEDoc()
{
    if (!Q_ParametrosEDoc.GetDatabase())
        Q_ParametrosEDoc.SetDatabase(&Data_Base);
    Q_ParametrosEDoc.Close();
    Q_ParametrosEDoc.SQL.SetText(QString::fromUtf16(SQLParametrosEDoc));
    Q_ParametrosEDoc.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(Dados.EmpresaSelecionada());
    Q_ParametrosEDoc.Open();
    const auto valor = [this](const char* campo) {
        return Q_ParametrosEDoc.IsEmpty() ? QString()
                                          : Q_ParametrosEDoc.FieldByName(QString::fromUtf8(campo)).AsString();
    };
    const struct {
        const char* campo;
        const char16_t* mensagem;
    } obrigatorios[] = {{"XML_HOST", u"Atenção! Host não configurado!"},
                        {"XML_PORTA", u"Atenção! Porta não configurada!"},
                        {"XML_GRUPO", u"Atenção! Grupo não configurado!"},
                        {"XML_USUARIO", u"Atenção! Usuario não configurado!"},
                        {"XML_SENHA", u"Atenção! Senha não configurada!"},
                        {"EDOC_DELIMITADOR", u"Atenção! Delimitador não configurado!"}};
    bool completo = true;
    for (const auto& o : obrigatorios)
        if (valor(o.campo).isEmpty()) {
            RegistraResultadoImportacao(QString::fromUtf16(o.mensagem), Qt::red);
            completo = false;
        }
    e_delimitador = valor("EDOC_DELIMITADOR");
    if (e_delimitador.isEmpty())
        e_delimitador = QStringLiteral("|");
    const QString cnpj = valor("CNPJ");
    if (!completo)
        throw Excecao(QStringLiteral("Atenção! Host não configurado para CNPJ ") + cnpj);
    const QString host = valor("XML_HOST");
    ServerURL = (host.trimmed().startsWith(u"http") ? QString() : QStringLiteral("http://")) + host + u':' +
                valor("XML_PORTA");
    IdHTTP1.headers = {{"encode", "true"}, {"cnpj", cnpj.toUtf8()}, {"grupo", valor("XML_GRUPO").toUtf8()}};
    IdHTTP1.setBasicAuth(valor("XML_USUARIO"), valor("XML_SENHA"));
    // The manager answers one document (or its DANFE) per request; the
    // schema's documents are far below this, a longer answer is refused.
    IdHTTP1.maxResponseBytes = 10 * 1024 * 1024;
    RegistraResultadoImportacao(
        QStringLiteral("Conectado no e-Doc (") + ServerURL + QStringLiteral("). CNPJ: ") + cnpj, Qt::black);
}
