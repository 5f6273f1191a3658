#include "module/framework/U_RotinasGlobais_Anexos.h"

#include "platform/os/Shell.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::StringLiterals;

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

void TCopiasAnexos::Remove()
{
    m_pastas.clear();
}
