// The auxiliary document of an authorised XML: the kind's layout over the
// rows read from it, or the template of the component's folder reading the
// same fields.
#include "platform/edoc/AuxiliaryDocument.h"

#include "platform/edoc/DacteLayout.h"
#include "platform/edoc/DamdfeLayout.h"
#include "platform/edoc/DanfceLayout.h"
#include "platform/edoc/DanfeLayout.h"
#include "platform/edoc/Error.h"
#include "platform/report/Controls.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/RowSource.h"
#include "platform/report/Template.h"

#include <QFile>

namespace edoc {

namespace {

// A layout ready to generate and the rows it reads.
struct Printable {
    std::unique_ptr<report::Report> layout;
    // The rows are moved in only after the layout has been built over them. Moving a unique_ptr
    // leaves the row source at the same address, so what the layout reads stays valid as long as
    // this struct lives.
    std::vector<std::unique_ptr<report::MemoryRowSource>> rows;
    QString key;
    QString title;
};

// Parse, build, then hand over: sources() has to be called while the row members still own their
// sources, because the loop at the end leaves them null.
Printable dacte(const QString& xml)
{
    DacteRows rows = readDacte(xml);
    Printable p;
    p.layout = std::make_unique<report::Report>();
    p.layout->name = QStringLiteral("Dacte");
    buildDacte(*p.layout, rows.sources(), DacteOptions{});
    // The page label is looked up by name and may be absent from the layout, in which case nothing
    // is set.
    if (auto* folha = p.layout->find<report::Label>(QStringLiteral("ppLabelPagina")))
        folha->text = QStringLiteral("1/1");
    p.key = rows.key;
    p.title = QStringLiteral("DACTE");
    // The list holds pointers to the members because an initializer list copies its elements and a
    // unique_ptr cannot be copied.
    for (auto* r : {&rows.cte, &rows.documents, &rows.components, &rows.vehicles})
        p.rows.push_back(std::move(*r));
    return p;
}

Printable danfe(const QString& xml, const QString& thirdPartyCnpj)
{
    DanfeRows rows = readDanfe(xml, thirdPartyCnpj);
    Printable p;
    p.layout = std::make_unique<report::Report>();
    p.layout->name = QStringLiteral("Danfe");
    buildDanfe(*p.layout, rows.sources(), AuxiliaryCopy::Authorised);
    p.key = rows.key;
    p.title = QStringLiteral("DANFE");
    for (auto* r : {&rows.nfe, &rows.duplicates, &rows.items})
        p.rows.push_back(std::move(*r));
    return p;
}

// Here the builder takes the whole contents rather than a set of sources, so the four row sources
// must still be in place when it runs.
Printable damdfe(const QString& xml)
{
    DamdfeContents contents = readDamdfe(xml);
    Printable p;
    p.layout = std::make_unique<report::Report>();
    buildDamdfe(*p.layout, contents);
    p.key = contents.key;
    p.title = QStringLiteral("DAMDFE");
    for (auto* r : {&contents.vehicles, &contents.drivers, &contents.tolls, &contents.documents})
        p.rows.push_back(std::move(*r));
    return p;
}

Printable printable(DocumentKind kind, const QString& xml, const QString& thirdPartyCnpj)
{
    if (kind == DocumentKind::Cte)
        return dacte(xml);
    if (kind == DocumentKind::Mdfe)
        return damdfe(xml);
    if (kind == DocumentKind::Nfe)
        return danfe(xml, thirdPartyCnpj);
    // Every kind not matched above ends here. This reader returns a layout already built together
    // with its items, so both are moved out and no build step follows.
    DanfceContents coupon = readDanfce(xml, thirdPartyCnpj);
    Printable p;
    p.layout = std::move(coupon.layout);
    p.rows.push_back(std::move(coupon.items));
    p.key = coupon.key;
    p.title = QStringLiteral("DANFC-e");
    return p;
}

} // namespace

report::Document renderAuxiliary(DocumentKind kind, const QString& xml, const QString& thirdPartyCnpj,
                                 const QString& templateFile)
{
    // The kind's own layout is built even when a template will replace it, since the template
    // borrows its source and the title needs the key read from the XML.
    Printable p = printable(kind, xml, thirdPartyCnpj);
    QFile file(templateFile);
    // An empty name or a missing file silently keeps the built layout; a file that exists but
    // cannot be opened is an error.
    if (!templateFile.isEmpty() && file.exists()) {
        // A template of the component's folder reads the same fields.
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Template do documento não pode ser lido: %1").arg(templateFile));
        try {
            std::unique_ptr<report::Report> own = report::loadTemplate(file.readAll());
            // The source is taken over before the assignment below destroys the built layout. The
            // rows themselves belong to p, not to that layout.
            own->setSource(p.layout->source());
            p.layout = std::move(own);
        } catch (const report::ReportError& e) {
            throw Error(QStringLiteral("Template do documento inválido: %1: %2")
                            .arg(templateFile, QString::fromUtf8(e.what())));
        }
    }
    // Set after the possible swap, so a template gets the same title as the built layout: "DACTE",
    // a blank and the key.
    p.layout->title = p.title + u' ' + p.key;
    try {
        return report::generate(*p.layout);
    } catch (const report::ReportError& e) {
        throw Error(
            QStringLiteral("Falha ao gerar o documento auxiliar: %1").arg(QString::fromUtf8(e.what())));
    }
}

} // namespace edoc
