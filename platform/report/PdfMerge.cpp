#include "platform/report/PdfMerge.h"

#include "platform/report/ReportError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

// Use qpdf with std::shared_ptr only (no PointerHolder compatibility).
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <unistd.h>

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
    // The partial file gets a name of its own, made exclusively (mode 0600):
    // a file or link planted beside the target is never written through.
    QTemporaryFile partial(QFileInfo(output).absolutePath() + u"/.mescla-XXXXXX.part"_s);
    if (!partial.open())
        throw ReportError(u"Não foi possível gravar o arquivo "_s + output);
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
        FILE* file = fdopen(dup(partial.handle()), "wb");
        if (!file)
            throw ReportError(u"Não foi possível gravar o arquivo "_s + output);
        const QByteArray description = QFile::encodeName(partial.fileName());
        QPDFWriter writer(merged);
        writer.setOutputFile(description.constData(), file, true);
        writer.write();
    } catch (const ReportError&) {
        throw;
    } catch (const std::exception& e) {
        throw ReportError(u"Erro ao mesclar os arquivos PDF: "_s + QString::fromUtf8(e.what()));
    }
    // rename() replaces the target's name itself, never what a link there points to.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(output).constData()) != 0)
        throw ReportError(u"Não foi possível gravar o arquivo "_s + output);
    partial.setAutoRemove(false);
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
