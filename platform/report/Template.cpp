#include "platform/report/Template.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <utility>

namespace report {

namespace {

const QString kFormat = QStringLiteral("korda-report");
constexpr int kVersion = 1;

// Names of enumerations in the text, in enumeration order.
template <class E> struct Names {
    QStringList names;
    Names(std::initializer_list<const char*> list) {
        for (const char* n : list)
            names << QString::fromUtf8(n);
    }
    QString of(E value) const { return names.value(static_cast<int>(value)); }
    E parse(const QJsonValue& v, E fallback, const char* what) const {
        if (v.isUndefined())
            return fallback;
        const int index = int(names.indexOf(v.toString()));
        if (index < 0)
            throw ReportError(QStringLiteral("Modelo de relatório inválido: %1 \"%2\" desconhecido.")
                                  .arg(QString::fromUtf8(what), v.toString()));
        return static_cast<E>(index);
    }
};

const Names<BandType> kBandTypes{"title",  "pageHeader",  "columnHeader", "groupHeader",
                                 "detail", "groupFooter", "summary",      "pageFooter"};
const Names<ControlKind> kKinds{"label", "data", "sysdata", "calc", "image", "shape", "subreport", "barcode"};
const Names<Alignment> kAlign{"left", "center", "right"};
const Names<SysDataKind> kSys{"date",      "time",     "dateTime",    "pageNumber",
                              "pageCount", "pageNofM", "detailNumber"};
const Names<CalcFunction> kCalc{"sum", "count", "average", "minimum", "maximum"};
const Names<ImageMode> kImage{"stretch", "proportional", "center", "clip"};
const Names<ShapeKind> kShape{"rectangle",    "ellipse",      "horizontalLine",
                              "verticalLine", "topAndBottom", "leftAndRight"};
const Names<BarcodeSymbology> kSymbology{"interleaved2of5", "code128"};
const Names<Orientation> kOrientation{"portrait", "landscape"};

const std::array<std::pair<Qt::PenStyle, const char*>, 5> kPenStyles{{{Qt::SolidLine, "solid"},
                                                                      {Qt::DashLine, "dash"},
                                                                      {Qt::DotLine, "dot"},
                                                                      {Qt::DashDotLine, "dashDot"},
                                                                      {Qt::NoPen, "none"}}};
const std::array<std::pair<QPageSize::PageSizeId, const char*>, 5> kPapers{{{QPageSize::A4, "A4"},
                                                                            {QPageSize::Letter, "Letter"},
                                                                            {QPageSize::Legal, "Legal"},
                                                                            {QPageSize::A5, "A5"},
                                                                            {QPageSize::Custom, "custom"}}};

[[noreturn]] void invalid(const QString& why) {
    throw ReportError(QStringLiteral("Modelo de relatório inválido: %1").arg(why));
}

// ---- saving ----

QJsonObject fontToJson(const QFont& f) {
    QJsonObject o{{QStringLiteral("family"), f.family()}, {QStringLiteral("size"), f.pointSizeF()}};
    if (f.bold())
        o[QStringLiteral("bold")] = true;
    if (f.italic())
        o[QStringLiteral("italic")] = true;
    if (f.underline())
        o[QStringLiteral("underline")] = true;
    return o;
}

QString colorName(const QColor& c) {
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

QJsonObject reportToJson(const Report& report);

QJsonObject controlToJson(const Control& c) {
    QJsonObject o{{QStringLiteral("type"), kKinds.of(c.kind())},
                  {QStringLiteral("name"), c.name},
                  {QStringLiteral("left"), c.left},
                  {QStringLiteral("top"), c.top},
                  {QStringLiteral("width"), c.width},
                  {QStringLiteral("height"), c.height}};
    auto set = [&](const char* key, const QJsonValue& v) { o[QString::fromUtf8(key)] = v; };
    if (!c.visible)
        set("visible", false);
    if (c.tag)
        set("tag", c.tag);
    if (c.font)
        set("font", fontToJson(*c.font));
    if (c.color != QColor(Qt::black))
        set("color", colorName(c.color));
    if (c.background)
        set("background", colorName(*c.background));
    if (c.alignment != Alignment::Left)
        set("align", kAlign.of(c.alignment));
    if (c.autoSize)
        set("autoSize", true);
    if (c.shrinkToFit)
        set("shrinkToFit", true);
    if (c.wordWrap)
        set("wordWrap", true);
    if (c.stretch)
        set("stretch", true);
    if (c.frame.any()) {
        QString sides;
        for (auto [on, letter] : {std::pair{c.frame.left, u'l'},
                                  {c.frame.top, u't'},
                                  {c.frame.right, u'r'},
                                  {c.frame.bottom, u'b'}}) {
            if (on)
                sides += letter;
        }
        set("frame", QJsonObject{{QStringLiteral("sides"), sides},
                                 {QStringLiteral("width"), c.frame.width},
                                 {QStringLiteral("color"), colorName(c.frame.color)}});
    }
    switch (c.kind()) {
    case ControlKind::Label:
        set("text", static_cast<const Label&>(c).text);
        break;
    case ControlKind::DataText: {
        const auto& d = static_cast<const DataText&>(c);
        set("field", d.field);
        if (!d.mask.isEmpty())
            set("mask", d.mask);
        break;
    }
    case ControlKind::SysData: {
        const auto& s = static_cast<const SysData&>(c);
        set("data", kSys.of(s.data));
        if (!s.text.isEmpty())
            set("text", s.text);
        if (!s.mask.isEmpty())
            set("mask", s.mask);
        break;
    }
    case ControlKind::Calc: {
        const auto& k = static_cast<const CalcText&>(c);
        set("function", kCalc.of(k.function));
        if (!k.field.isEmpty())
            set("field", k.field);
        if (!k.resetGroup.isEmpty())
            set("reset", k.resetGroup);
        if (!k.mask.isEmpty())
            set("mask", k.mask);
        break;
    }
    case ControlKind::Image: {
        const auto& i = static_cast<const ImageControl&>(c);
        set("mode", kImage.of(i.mode));
        if (!i.field.isEmpty())
            set("field", i.field);
        if (!i.picture.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            i.picture.save(&buffer, "PNG");
            set("picture", QString::fromLatin1(png.toBase64()));
        }
        break;
    }
    case ControlKind::Shape: {
        const auto& s = static_cast<const ShapeControl&>(c);
        set("shape", kShape.of(s.shape));
        set("penWidth", s.penWidth);
        for (auto [style, name] : kPenStyles) {
            if (style == s.penStyle && style != Qt::SolidLine)
                set("penStyle", QString::fromUtf8(name));
        }
        if (s.penColor != QColor(Qt::black))
            set("penColor", colorName(s.penColor));
        if (s.brush)
            set("brush", colorName(*s.brush));
        break;
    }
    case ControlKind::Barcode: {
        const auto& b = static_cast<const BarcodeControl&>(c);
        set("symbology", kSymbology.of(b.symbology));
        if (!b.data.isEmpty())
            set("data", b.data);
        if (!b.field.isEmpty())
            set("field", b.field);
        break;
    }
    case ControlKind::SubReport:
        set("report", reportToJson(static_cast<const SubReport&>(c).report()));
        break;
    }
    return o;
}

QJsonObject bandToJson(const Band& band) {
    QJsonObject o{{QStringLiteral("name"), band.name}, {QStringLiteral("height"), band.height}};
    if (band.type() != BandType::GroupHeader && band.type() != BandType::GroupFooter)
        o[QStringLiteral("type")] = kBandTypes.of(band.type());
    if (!band.visible)
        o[QStringLiteral("visible")] = false;
    QJsonArray controls;
    for (const auto& c : band.controls())
        controls.append(controlToJson(*c));
    o[QStringLiteral("controls")] = controls;
    return o;
}

QJsonObject reportToJson(const Report& report) {
    QJsonObject o;
    if (!report.name.isEmpty())
        o[QStringLiteral("name")] = report.name;
    if (!report.title.isEmpty())
        o[QStringLiteral("title")] = report.title;
    if (!report.sourceName.isEmpty())
        o[QStringLiteral("source")] = report.sourceName;
    o[QStringLiteral("font")] = fontToJson(report.font);
    if (!report.parentControl()) {
        const PageSetup& p = report.page;
        QJsonObject page{{QStringLiteral("orientation"), kOrientation.of(p.orientation)},
                         {QStringLiteral("margins"),
                          QJsonArray{p.leftMargin, p.topMargin, p.rightMargin, p.bottomMargin}}};
        for (auto [id, name] : kPapers) {
            if (id == p.paper)
                page[QStringLiteral("paper")] = QString::fromUtf8(name);
        }
        if (!page.contains(QStringLiteral("paper")))
            invalid(QStringLiteral("papel não suportado."));
        if (p.paper == QPageSize::Custom)
            page[QStringLiteral("sizeMm")] = QJsonArray{p.customSizeMm.width(), p.customSizeMm.height()};
        if (!p.printer.isEmpty())
            page[QStringLiteral("printer")] = p.printer;
        o[QStringLiteral("page")] = page;
    }
    QJsonArray bands;
    for (BandType t : {BandType::PageHeader, BandType::Title, BandType::ColumnHeader, BandType::Detail,
                       BandType::Summary, BandType::PageFooter}) {
        if (const Band* b = report.band(t))
            bands.append(bandToJson(*b));
    }
    o[QStringLiteral("bands")] = bands;
    QJsonArray groups;
    for (const auto& g : report.groups()) {
        QJsonObject go{{QStringLiteral("name"), g->name},
                       {QStringLiteral("field"), g->field},
                       {QStringLiteral("header"), bandToJson(g->header())},
                       {QStringLiteral("footer"), bandToJson(g->footer())}};
        if (g->newPage)
            go[QStringLiteral("newPage")] = true;
        if (g->reprintHeader)
            go[QStringLiteral("reprintHeader")] = true;
        groups.append(go);
    }
    if (!groups.isEmpty())
        o[QStringLiteral("groups")] = groups;
    return o;
}

// ---- loading ----

struct Reader {
    double scale = 1; // mm templates: units per millimetre

    static QString str(const QJsonObject& o, const char* key) {
        return o.value(QString::fromUtf8(key)).toString();
    }
    static bool flag(const QJsonObject& o, const char* key, bool fallback = false) {
        return o.value(QString::fromUtf8(key)).toBool(fallback);
    }
    double number(const QJsonObject& o, const char* key, double fallback = 0) const {
        const QJsonValue v = o.value(QString::fromUtf8(key));
        if (v.isUndefined())
            return fallback;
        if (!v.isDouble())
            invalid(QStringLiteral("\"%1\" deve ser um número.").arg(QString::fromUtf8(key)));
        return v.toDouble() * scale;
    }
    static QColor color(const QJsonValue& v) {
        const QColor c = QColor::fromString(v.toString());
        if (!c.isValid())
            invalid(QStringLiteral("cor \"%1\" inválida.").arg(v.toString()));
        return c;
    }
    static QFont font(const QJsonValue& v) {
        const QJsonObject o = v.toObject();
        QFont f(str(o, "family"));
        const double size = o.value(QStringLiteral("size")).toDouble(10);
        if (size <= 0)
            invalid(QStringLiteral("tamanho de fonte inválido."));
        f.setPointSizeF(size);
        f.setBold(flag(o, "bold"));
        f.setItalic(flag(o, "italic"));
        f.setUnderline(flag(o, "underline"));
        return f;
    }

    std::unique_ptr<Control> control(const QJsonObject& o);
    void band(Band& band, const QJsonObject& o);
    void report(Report& report, const QJsonObject& o, bool main);
};

std::unique_ptr<Control> Reader::control(const QJsonObject& o) {
    const ControlKind kind =
        kKinds.parse(o.value(QStringLiteral("type")), ControlKind::Label, "tipo de controle");
    if (!o.contains(QStringLiteral("type")))
        invalid(QStringLiteral("controle sem \"type\"."));
    std::unique_ptr<Control> c;
    switch (kind) {
    case ControlKind::Label: {
        auto l = std::make_unique<Label>();
        l->text = str(o, "text");
        c = std::move(l);
        break;
    }
    case ControlKind::DataText: {
        auto d = std::make_unique<DataText>();
        d->field = str(o, "field");
        d->mask = str(o, "mask");
        if (d->field.isEmpty())
            invalid(QStringLiteral("texto de dados sem \"field\"."));
        c = std::move(d);
        break;
    }
    case ControlKind::SysData: {
        auto s = std::make_unique<SysData>();
        s->data = kSys.parse(o.value(QStringLiteral("data")), SysDataKind::Date, "dado de sistema");
        s->text = str(o, "text");
        s->mask = str(o, "mask");
        c = std::move(s);
        break;
    }
    case ControlKind::Calc: {
        auto k = std::make_unique<CalcText>();
        k->function = kCalc.parse(o.value(QStringLiteral("function")), CalcFunction::Sum, "cálculo");
        k->field = str(o, "field");
        k->resetGroup = str(o, "reset");
        k->mask = str(o, "mask");
        c = std::move(k);
        break;
    }
    case ControlKind::Image: {
        auto i = std::make_unique<ImageControl>();
        i->mode = kImage.parse(o.value(QStringLiteral("mode")), ImageMode::Stretch, "modo de imagem");
        i->field = str(o, "field");
        const QString picture = str(o, "picture");
        if (!picture.isEmpty() && !i->loadData(QByteArray::fromBase64(picture.toLatin1())))
            invalid(QStringLiteral("a imagem de %1 não pôde ser lida.").arg(str(o, "name")));
        c = std::move(i);
        break;
    }
    case ControlKind::Shape: {
        auto s = std::make_unique<ShapeControl>();
        s->shape = kShape.parse(o.value(QStringLiteral("shape")), ShapeKind::Rectangle, "forma");
        s->penWidth = o.value(QStringLiteral("penWidth")).toDouble(1);
        const QString style = str(o, "penStyle");
        bool known = style.isEmpty();
        for (auto [penStyle, name] : kPenStyles) {
            if (style == QString::fromUtf8(name))
                s->penStyle = penStyle, known = true;
        }
        if (!known)
            invalid(QStringLiteral("estilo de linha \"%1\" desconhecido.").arg(style));
        if (o.contains(QStringLiteral("penColor")))
            s->penColor = color(o.value(QStringLiteral("penColor")));
        if (o.contains(QStringLiteral("brush")))
            s->brush = color(o.value(QStringLiteral("brush")));
        c = std::move(s);
        break;
    }
    case ControlKind::Barcode: {
        auto b = std::make_unique<BarcodeControl>();
        b->symbology = kSymbology.parse(o.value(QStringLiteral("symbology")),
                                        BarcodeSymbology::Interleaved2of5, "simbologia");
        b->data = str(o, "data");
        b->field = str(o, "field");
        c = std::move(b);
        break;
    }
    case ControlKind::SubReport: {
        auto s = std::make_unique<SubReport>();
        report(s->report(), o.value(QStringLiteral("report")).toObject(), false);
        c = std::move(s);
        break;
    }
    }
    c->name = str(o, "name");
    c->left = number(o, "left");
    c->top = number(o, "top");
    c->width = number(o, "width", c->width);
    c->height = number(o, "height", c->height);
    c->visible = flag(o, "visible", true);
    c->tag = o.value(QStringLiteral("tag")).toInt();
    if (o.contains(QStringLiteral("font")))
        c->font = font(o.value(QStringLiteral("font")));
    if (o.contains(QStringLiteral("color")))
        c->color = color(o.value(QStringLiteral("color")));
    if (o.contains(QStringLiteral("background")))
        c->background = color(o.value(QStringLiteral("background")));
    c->alignment = kAlign.parse(o.value(QStringLiteral("align")), Alignment::Left, "alinhamento");
    c->autoSize = flag(o, "autoSize");
    c->shrinkToFit = flag(o, "shrinkToFit");
    c->wordWrap = flag(o, "wordWrap");
    c->stretch = flag(o, "stretch");
    if (o.contains(QStringLiteral("frame"))) {
        const QJsonObject f = o.value(QStringLiteral("frame")).toObject();
        const QString sides = str(f, "sides");
        c->frame.left = sides.contains(u'l');
        c->frame.top = sides.contains(u't');
        c->frame.right = sides.contains(u'r');
        c->frame.bottom = sides.contains(u'b');
        c->frame.width = f.value(QStringLiteral("width")).toDouble(1);
        if (f.contains(QStringLiteral("color")))
            c->frame.color = color(f.value(QStringLiteral("color")));
    }
    return c;
}

void Reader::band(Band& band, const QJsonObject& o) {
    band.name = str(o, "name");
    band.height = number(o, "height");
    band.visible = flag(o, "visible", true);
    for (const QJsonValue& v : o.value(QStringLiteral("controls")).toArray()) {
        if (!v.isObject())
            invalid(QStringLiteral("controle da banda %1 não é um objeto.").arg(band.name));
        band.addControl(control(v.toObject()));
    }
}

void Reader::report(Report& report, const QJsonObject& o, bool main) {
    report.name = str(o, "name");
    report.title = str(o, "title");
    report.sourceName = str(o, "source");
    if (o.contains(QStringLiteral("font")))
        report.font = font(o.value(QStringLiteral("font")));
    if (main && o.contains(QStringLiteral("page"))) {
        const QJsonObject p = o.value(QStringLiteral("page")).toObject();
        const QString paper = str(p, "paper");
        bool known = paper.isEmpty();
        for (auto [id, name] : kPapers) {
            if (paper == QString::fromUtf8(name))
                report.page.paper = id, known = true;
        }
        if (!known)
            invalid(QStringLiteral("papel \"%1\" desconhecido.").arg(paper));
        if (report.page.paper == QPageSize::Custom) {
            const QJsonArray size = p.value(QStringLiteral("sizeMm")).toArray();
            if (size.size() != 2 || size[0].toDouble() <= 0 || size[1].toDouble() <= 0)
                invalid(QStringLiteral("papel personalizado sem \"sizeMm\"."));
            report.page.customSizeMm = QSizeF(size[0].toDouble(), size[1].toDouble());
        }
        report.page.orientation =
            kOrientation.parse(p.value(QStringLiteral("orientation")), Orientation::Portrait, "orientação");
        report.page.printer = str(p, "printer");
        if (p.contains(QStringLiteral("margins"))) {
            const QJsonArray m = p.value(QStringLiteral("margins")).toArray();
            if (m.size() != 4)
                invalid(
                    QStringLiteral("\"margins\" deve ter quatro números (esquerda, topo, direita, base)."));
            report.page.leftMargin = m[0].toDouble() * scale;
            report.page.topMargin = m[1].toDouble() * scale;
            report.page.rightMargin = m[2].toDouble() * scale;
            report.page.bottomMargin = m[3].toDouble() * scale;
        }
    }
    for (const QJsonValue& v : o.value(QStringLiteral("bands")).toArray()) {
        const QJsonObject b = v.toObject();
        if (!b.contains(QStringLiteral("type")))
            invalid(QStringLiteral("banda sem \"type\"."));
        const BandType type =
            kBandTypes.parse(b.value(QStringLiteral("type")), BandType::Detail, "tipo de banda");
        if (type == BandType::GroupHeader || type == BandType::GroupFooter)
            invalid(QStringLiteral("bandas de grupo ficam em \"groups\" (%1).").arg(str(b, "name")));
        if (report.band(type))
            invalid(
                QStringLiteral("banda \"%1\" repete o tipo %2.").arg(str(b, "name"), kBandTypes.of(type)));
        band(report.addBand(type, str(b, "name"), 0), b);
    }
    for (const QJsonValue& v : o.value(QStringLiteral("groups")).toArray()) {
        const QJsonObject g = v.toObject();
        if (str(g, "field").isEmpty())
            invalid(QStringLiteral("grupo sem \"field\"."));
        Group& group = report.addGroup(str(g, "name"), str(g, "field"));
        group.newPage = flag(g, "newPage");
        group.reprintHeader = flag(g, "reprintHeader");
        band(group.header(), g.value(QStringLiteral("header")).toObject());
        band(group.footer(), g.value(QStringLiteral("footer")).toObject());
    }
}

} // namespace

QByteArray saveTemplate(const Report& report) {
    QJsonObject root = reportToJson(report);
    root[QStringLiteral("format")] = kFormat;
    root[QStringLiteral("version")] = kVersion;
    root[QStringLiteral("units")] = QStringLiteral("px");
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::unique_ptr<Report> loadTemplate(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        invalid(QStringLiteral("%1 (posição %2).").arg(error.errorString()).arg(error.offset));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        invalid(QStringLiteral("o texto não é um modelo \"%1\".").arg(kFormat));
    if (root.value(QStringLiteral("version")).toInt() != kVersion)
        invalid(
            QStringLiteral("versão %1 não suportada.").arg(root.value(QStringLiteral("version")).toInt()));
    Reader reader;
    const QString units = root.value(QStringLiteral("units")).toString(QStringLiteral("px"));
    if (units == u"mm")
        reader.scale = mmToUnits(1);
    else if (units != u"px")
        invalid(QStringLiteral("unidade \"%1\" desconhecida (px ou mm).").arg(units));
    auto report = std::make_unique<Report>();
    reader.report(*report, root, true);
    return report;
}

} // namespace report
