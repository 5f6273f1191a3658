#include "platform/report/PdfMerge.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QFileInfo>

// Use qpdf with std::shared_ptr only (no PointerHolder compatibility).
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace report {

namespace {

std::shared_ptr<QPDF> openPdf(const QString& fileName)
{
    if (!QFileInfo::exists(fileName))
        throw ReportError(u"Arquivo PDF não encontrado: "_s + fileName);
    auto pdf = std::make_shared<QPDF>();
    pdf->setSuppressWarnings(true);
    const QByteArray name = QFile::encodeName(fileName);
    pdf->processFile(name.constData());
    return pdf;
}

} // namespace

void mergePdf(const QStringList& inputs, const QString& output)
{
    if (inputs.isEmpty())
        throw ReportError(u"Nenhum arquivo PDF para mesclar."_s);
    const QString partial = output + u".part"_s;
    try {
        QPDF merged;
        merged.emptyPDF();
        QPDFPageDocumentHelper target(merged);
        // Pages copied from another file keep referring to it until written.
        std::vector<std::shared_ptr<QPDF>> sources;
        for (const QString& input : inputs) {
            sources.push_back(openPdf(input));
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*sources.back()).getAllPages())
                target.addPage(page, false);
        }
        // The writer keeps the name's pointer until it has written.
        const QByteArray targetName = QFile::encodeName(partial);
        QPDFWriter writer(merged, targetName.constData());
        writer.write();
    } catch (const ReportError&) {
        QFile::remove(partial);
        throw;
    } catch (const std::exception& e) {
        QFile::remove(partial);
        throw ReportError(u"Erro ao mesclar os arquivos PDF: "_s + QString::fromUtf8(e.what()));
    }
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        QFile::remove(partial);
        throw ReportError(u"Não foi possível gravar o arquivo "_s + output);
    }
}

int pdfPageCount(const QString& fileName)
{
    try {
        auto pdf = openPdf(fileName);
        return static_cast<int>(QPDFPageDocumentHelper(*pdf).getAllPages().size());
    } catch (const ReportError&) {
        throw;
    } catch (const std::exception& e) {
        throw ReportError(u"Erro ao ler o arquivo PDF: "_s + QString::fromUtf8(e.what()));
    }
}

} // namespace report
