#include "module/fiscal_docs/U_eDoc_Parametros.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

TParametrosEdoc& Mantidos()
{
    static TParametrosEdoc p;
    return p;
}

QString& PastaComponentes()
{
    static QString pasta;
    return pasta;
}

constexpr char16_t SQLParametros[] =
    u"SELECT E.UF, E.CGC CNPJ, P.ARQUIVO_SERVIDORES_HOM ArquivoServidoresHom,\n"
    u"       P.ARQUIVO_SERVIDORES_PROD ArquivoServidoresProd, P.DIRETORIO_ESQUEMAS DiretorioEsquemas,\n"
    u"       P.DIRETORIO_TEMPLATES DiretorioTemplates, P.DIRETORIO_LOG DiretorioLog,\n"
    u"       P.DIRETORIO_XML_DEST Destinatario, P.TIPO_CERTIFICADO TipoCertificado,\n"
    u"       P.CAMINHO_CERTIFICADO CaminhoCertificado, P.SENHA_CERTIFICADO SenhaCertificado,\n"
    u"       P.IDENTIFICACAO_AMBIENTE_NFE Ambiente, P.MENSAGEIRO, ES.FUSO_HORARIO, P.ARQUIVO_LOGO\n"
    u"  FROM KORDA_NFE.PARAMETROS P, KORDA_FIS.EMPRESA E, KORDA_MAT.ESTADO ES\n"
    u" WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA\n"
    u"   AND P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA\n"
    u"   AND E.UF = ES.UF (+)";

// The parameter row of the company; the query is empty when it has none.
void AbreParametros(db::Query& q, double codigoEmpresa)
{
    q.SQL.SetText(QString::fromUtf16(SQLParametros));
    q.ParamByName(QStringLiteral("P_CODIGO_EMPRESA")).SetAsFloat(codigoEmpresa);
    q.Open();
}

db::Database& BancoDosParametros()
{
    return BancoPorAlias(QStringLiteral("data_base"));
}

void Configura(edoc::DocumentComponent& componente)
{
    const QString arquivo = ArquivoConfiguracaoComponente(componente.kind());
    if (!QFileInfo::exists(arquivo))
        return;
    const TParametrosEdoc& p = Mantidos();
    componente.updateServerList = false;
    componente.loadConfig(arquivo);
    componente.cnpj = p.CNPJ;
    componente.uf = p.UF;
    componente.certificatePath = p.CaminhoCertificado;
    componente.certificatePassword = p.SenhaCertificado;
    if (!p.arquivo_logo.isEmpty())
        componente.auxiliaryDocument().logo = p.arquivo_logo;
}

std::unique_ptr<edoc::DocumentComponent> Cria(edoc::DocumentKind kind, int codigoEmpresa)
{
    auto componente = std::make_unique<edoc::DocumentComponent>(kind, codigoEmpresa);
    CarregaParametrosEmpresa(codigoEmpresa);
    Configura(*componente);
    return componente;
}

} // namespace

void CarregaParametrosEmpresa(double codigoEmpresa)
{
    db::Query q(&BancoDosParametros());
    AbreParametros(q, codigoEmpresa);
    TParametrosEdoc p;
    if (!q.IsEmpty()) {
        p.MENSAGEIRO = q.FieldByName(QStringLiteral("MENSAGEIRO")).AsString();
        p.CNPJ = q.FieldByName(QStringLiteral("CNPJ")).AsString();
        p.UF = q.FieldByName(QStringLiteral("UF")).AsString();
        p.CaminhoCertificado = q.FieldByName(QStringLiteral("CAMINHOCERTIFICADO")).AsString();
        p.SenhaCertificado = q.FieldByName(QStringLiteral("SENHACERTIFICADO")).AsString();
        p.arquivo_logo = q.FieldByName(QStringLiteral("ARQUIVO_LOGO")).AsString();
    }
    Mantidos() = std::move(p);
}

const TParametrosEdoc& ParametrosEmpresa()
{
    return Mantidos();
}

void LimpaParametrosEmpresa()
{
    Mantidos() = {};
}

QString RetornaMensageiro(int codigoEmpresa)
{
    db::Query q(&BancoDosParametros());
    AbreParametros(q, codigoEmpresa);
    return q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("MENSAGEIRO")).AsString();
}

QString ArquivoConfiguracaoComponente(edoc::DocumentKind kind)
{
    QString pasta = PastaComponentes();
    if (pasta.isEmpty())
        pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (pasta.isEmpty())
        pasta = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    const char* nome = kind == edoc::DocumentKind::Nfe    ? "nfeConfig.ini"
                       : kind == edoc::DocumentKind::Cte  ? "cteConfig.ini"
                       : kind == edoc::DocumentKind::Mdfe ? "mdfeConfig.ini"
                                                          : "nfceConfig.ini";
    return QDir(pasta).filePath(QString::fromLatin1(nome));
}

void DefinePastaConfiguracaoComponentes(const QString& pasta)
{
    PastaComponentes() = pasta;
}

void ConfiguraComponenteNFe(edoc::DocumentComponent& componente)
{
    Configura(componente);
}

void ConfiguraComponenteCTe(edoc::DocumentComponent& componente)
{
    Configura(componente);
}

void ConfiguraComponenteMDFe(edoc::DocumentComponent& componente)
{
    Configura(componente);
}

void ConfiguraComponenteNFCe(edoc::DocumentComponent& componente)
{
    Configura(componente);
}

std::unique_ptr<edoc::DocumentComponent> CriaComponenteNFe(int codigoEmpresa)
{
    return Cria(edoc::DocumentKind::Nfe, codigoEmpresa);
}

std::unique_ptr<edoc::DocumentComponent> CriaComponenteCTe(int codigoEmpresa)
{
    return Cria(edoc::DocumentKind::Cte, codigoEmpresa);
}

std::unique_ptr<edoc::DocumentComponent> CriaComponenteNFCe(int codigoEmpresa)
{
    return Cria(edoc::DocumentKind::Nfce, codigoEmpresa);
}
