#include "module/framework/U_RotinasGlobais_Anexos.h"

#include "platform/db/Query.h"
#include "platform/os/Shell.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

const char16_t SQLAnexosNotaEntrada[] =
    u"SELECT 'N' TIPO, 'Nota Entrada' ORIGEM, A.ID_NOTA_ENTRADA_ANEXOS, A.SEQUENCIAL_NOTA_ENTRADA,\n"
    u"       A.DESCRICAO, A.NOME_ARQUIVO, A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO\n"
    u"  FROM KORDA_MAT.NOTA_ENTRADA_ANEXOS A\n"
    u" WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    u"UNION ALL\n"
    u"SELECT 'T' TIPO, 'Título - ' || T.NUMERO_TITULO ORIGEM, NULL ID_NOTA_ENTRADA_ANEXOS,\n"
    u"       NULL SEQUENCIAL_NOTA_ENTRADA, TA.DESCRICAO, TA.NOME_ARQUIVO, TA.ID_TITULO_PAGAR_ANEXOS "
    u"ID_ANEXO\n"
    u"  FROM KORDA_FIN.TITULO_PAGAR_ANEXOS TA\n"
    u" INNER JOIN KORDA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = TA.SEQUENCIAL_TITULO_PAGAR\n"
    u" WHERE (T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    u"        AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA VN\n"
    u"                         WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
    u"        AND NOT EXISTS (SELECT 1 FROM KORDA_PEC.ACERTO_FORMA_PAGAMENTO AF\n"
    u"                         WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))\n"
    u"    OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT VN.SEQUENCIAL_TITULO_PAGAR FROM KORDA_MAT.VENCIMENTOS_NOTA "
    u"VN\n"
    u"                                      WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
    u"    OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT AF.SEQUENCIAL_TITULO_PAGAR\n"
    u"                                       FROM KORDA_PEC.ACERTO_FORMA_PAGAMENTO AF\n"
    u"                                      INNER JOIN KORDA_PEC.ACERTO AC ON AC.ID_ACERTO = AF.ID_ACERTO\n"
    u"                                      INNER JOIN KORDA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = "
    u"AC.ID_ACERTO\n"
    u"                                      WHERE AN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
    u" ORDER BY 1, 7";

TCopiasAnexos::TCopiasAnexos() = default;

TCopiasAnexos::~TCopiasAnexos()
{
    Remove();
}

QString TCopiasAnexos::NomeSemPasta(const QString& NomeArquivo)
{
    return QFileInfo(QString(NomeArquivo).replace(u'\\', u'/')).fileName();
}

bool TCopiasAnexos::TipoDocumento(const QString& NomeArquivo)
{
    static const QStringList tipos{u"pdf"_s, u"png"_s,  u"jpg"_s, u"jpeg"_s, u"gif"_s, u"bmp"_s,
                                   u"tif"_s, u"tiff"_s, u"txt"_s, u"csv"_s,  u"xml"_s, u"rtf"_s,
                                   u"doc"_s, u"docx"_s, u"xls"_s, u"xlsx"_s, u"odt"_s, u"ods"_s,
                                   u"ppt"_s, u"pptx"_s, u"odp"_s, u"eml"_s,  u"msg"_s, u"zip"_s};
    return tipos.contains(QFileInfo(NomeSemPasta(NomeArquivo)).suffix().toLower());
}

QString TCopiasAnexos::Abre(const QString& NomeArquivo, const QByteArray& Conteudo)
{
    // Only the stored name's last component, so the copy stays in its folder.
    const QString nome = NomeSemPasta(NomeArquivo);
    if (nome.isEmpty() || !TipoDocumento(nome)) {
        ui::MessageDlg(u"Operação não permitida! O arquivo \""_s + nome +
                           u"\" não é um documento e não pode ser aberto. Por favor verifique."_s,
                       ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    // A folder per copy: two attachments of one name never overwrite each
    // other, and no file of the folder's other users is touched.
    auto pasta = std::make_unique<QTemporaryDir>(os::shell().tempFolder() + u"/KOLVARIN-XXXXXX"_s);
    if (!pasta->isValid())
        throw std::runtime_error(
            QString(u"Não foi possível criar uma pasta temporária em "_s + os::shell().tempFolder())
                .toStdString());
    const QString caminho = pasta->filePath(nome);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(Conteudo) < 0)
        throw std::runtime_error(QString(u"Não foi possível gravar "_s + caminho).toStdString());
    arquivo.close();
    m_pastas.push_back(std::move(pasta));
    os::shell().open(caminho);
    return caminho;
}

QString TCopiasAnexos::AbreAnexo(db::Database& Banco, const QString& Tipo, const rtl::Variant& IdAnexo)
{
    db::Query q(&Banco);
    q.SQL.SetText(Tipo == u"N" ? u"SELECT NOME_ARQUIVO, ARQUIVO FROM KORDA_MAT.NOTA_ENTRADA_ANEXOS\n"
                                 u" WHERE ID_NOTA_ENTRADA_ANEXOS = :ID_ANEXO"_s
                               : u"SELECT NOME_ARQUIVO, ARQUIVO FROM KORDA_FIN.TITULO_PAGAR_ANEXOS\n"
                                 u" WHERE ID_TITULO_PAGAR_ANEXOS = :ID_ANEXO"_s);
    q.ParamByName(u"ID_ANEXO"_s).SetValue(IdAnexo);
    q.Open();
    if (q.IsEmpty())
        return QString();
    return Abre(q.FieldByName(u"NOME_ARQUIVO"_s).AsString(), q.FieldByName(u"ARQUIVO"_s).AsBytes());
}

void TCopiasAnexos::Remove()
{
    m_pastas.clear();
}
