/*
 * Writes the current row of a tag query as "name=value" lines and computes the hash of the
 * technical responsible. A policy decides where the columns end and how names and values are
 * changed, so one loop serves both kinds of text. The hash joins a company's configured code with
 * the access key and stops the build when the code is blank.
 */
#include "module/edoc_manager/core/U_eDoc_TX2.h"

#include "module/edoc_manager/core/U_eDoc_Auxiliares.h"
#include "module/fiscal_docs/U_F_SAT.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/framework/U_Utilitarios_Hash.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

#include <QByteArray>

TPoliticaTX2 PoliticaTX2NFe()
{
    return {};
}

// The end column, not the position, closes the fields here, so the last column is no key to be
// left out.
TPoliticaTX2 PoliticaTX2SAT()
{
    TPoliticaTX2 p;
    p.colunaFim = QStringLiteral("FIM");
    p.ultimaColunaChave = false;
    p.trataValor = &TF_SAT::ReplaceCaracteres;
    return p;
}

void gerarCamposTX2(QStringList& lista, db::Dataset& query, const TPoliticaTX2& politica)
{
    // With a key column, a row of five columns writes at most four lines.
    const int colunas = politica.ultimaColunaChave ? query.FieldCount() - 1 : query.FieldCount();
    for (int i = 0; i < colunas; ++i) {
        db::Field& campo = query.Fields(i);
        if (!politica.colunaFim.isEmpty() &&
            campo.FieldName().compare(politica.colunaFim, Qt::CaseInsensitive) == 0)
            return;
        // A null column gives no line, whereas an empty value that is not null still gives
        // "NAME=".
        if (campo.IsNull())
            continue;
        const QString valor = politica.trataValor ? politica.trataValor(campo.AsString()) : campo.AsString();
        const QString nome = politica.nomeCampo ? politica.nomeCampo(campo.FieldName()) : campo.FieldName();
        lista.append(nome + u'=' + ValorTX2(valor).trimmed());
    }
}

TFechaQueryTX2::~TFechaQueryTX2()
{
    m_query.Close();
}

QString hashCSRT(const QString& csrt, const QString& chaveAcesso)
{
    // The raw 20 digest bytes go into Base64, not their hexadecimal text.
    TDigestSHA1 digest{};
    CalculaSHA1(csrt + chaveAcesso, digest);
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), qsizetype(digest.size())).toBase64());
}

QString CSRTEmpresa(double codigoEmpresa)
{
    // Through an integer, so that 12.0 names the setting "12", with no decimals or exponent.
    const QString n = QString::number(qint64(codigoEmpresa));
    const QByteArray variavel = QByteArrayLiteral("KORDA_CSRT_EMPRESA_") + n.toLatin1();
    return Configuracao(variavel.constData(), QStringLiteral("CSRT/Empresa") + n);
}

QString hashCSRTEmpresa(double codigoEmpresa, const QString& chaveAcesso)
{
    // Trimmed first, so a setting of blanks counts as not configured.
    const QString csrt = CSRTEmpresa(codigoEmpresa).trimmed();
    if (csrt.isEmpty())
        throw Excecao(QStringLiteral("Atenção! O envio do hash do responsável técnico está ativo, mas o CSRT "
                                     "da empresa ") +
                      QString::number(qint64(codigoEmpresa)) + QStringLiteral(" não está configurado!"));
    return hashCSRT(csrt, chaveAcesso.trimmed());
}
