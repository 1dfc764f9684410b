/*
 * Builds HTML pages of about a chosen byte size from generated release notes or help articles.
 * Each page source maps an index (a version, or an article section) to a list of Blocks. filled()
 * appends those blocks in order, piece by piece, until the next piece would pass the size, then
 * closes the page. The notes take each version's changes from the table of kinds and the sentence
 * tables. Articles take their sentences, table cells and number words from one ArticleText per
 * language. Every choice is computed from the index, with no randomness.
 */
#include "support/HonestNotes.h"

#include <QDate>
#include <QList>

#include <algorithm>
#include <array>

namespace testsupport {
namespace {

// The kinds of change a version lists, each with the emoji notes give that kind, where in the program it is, and
// how a number in its sentence ({n}) goes from version to version.
struct Kind {
    // listItem picks one of these by (v + item) modulo the list's length; with three emoji,
    // version 0 item 4 takes index 4 % 3 = 1, the second.
    QList<QByteArray> emoji;
    const char* change; // its row in the table of changes
    // Fills the Area column of the detail table in versionBlocks and of the table in
    // tabledVersionBlocks.
    const char* area;
    // Written after a check mark in the detail table of versionBlocks and as a plain cell in
    // tabledVersionBlocks.
    const char* status;
    // For the rounding kind, version 3 gives 360 + 12 * 3 = 396 and version 13 gives the same.
    // Kinds whose sentences have no {n} carry 0, 0, 1; a cycle of 1 keeps v % cycle defined, where
    // 0 would divide by zero.
    int base, step, cycle; // {n} of version v: base + step * (v % cycle)
};

// A row's position is its kind number as returned by kindOf(), and every Language lists its
// sentences in this same order. Moving a row therefore means moving the matching sentence in every
// language.
const std::array<Kind, 14> kKinds{{
    {{"🐛", "🐞", "🩹"}, "Rounding of the last payment", "Schedule", "Fixed", 360, 12, 10},
    {{"⚡", "🚀", "📈"}, "Faster spreadsheet export", "Export", "Improved", 1200, 480, 8},
    {{"🔒", "🔐", "🛡️"}, "SHA-1 certificates refused", "Network", "Fixed", 0, 0, 1},
    {{"📄", "📝", "📚"}, "Help on extra payments", "Help", "Improved", 3, 1, 6},
    {{"✨", "🎉", "💡"}, "Interest of each year in the summary", "Summary", "New", 0, 0, 1},
    {{"🖨️", "📄", "✅"}, "Headings on every printed page", "Printing", "Fixed", 0, 0, 1},
    {{"🌙", "🎨"}, "Dark mode of the desktop", "Windows", "Improved", 0, 0, 1},
    {{"📅", "🗓️"}, "Payments starting on the 31st", "Dates", "Fixed", 0, 0, 1},
    {{"💾", "📦"}, "Older documents open again", "Documents", "Fixed", 0, 0, 1},
    {{"⌨️", "🛠️", "🔧"}, "Tab order and Ctrl+E", "Keyboard", "Improved", 0, 0, 1},
    {{"💰", "🧮", "📊", "🏦"}, "Rates with four decimals", "Rates", "Fixed", 0, 0, 1},
    {{"🌍", "🙏"}, "Updated translations", "Languages", "Improved", 12, 1, 9},
    {{"🗑️", "♻️"}, "Old toolbar setting removed", "Toolbar", "Removed", 0, 0, 1},
    {{"⚠️", "🔔"}, "Warning before unsaved changes are lost", "Documents", "New", 0, 0, 1},
}};

// One language of the notes: the name heads its section, and the code goes into the lang
// attribute.
struct Language {
    const char* name;
    const char* code;
    // When set, versionBlocks adds dir="rtl" to this language's section.
    bool rightToLeft;
    // Sized from kKinds, so a list with more sentences than there are kinds does not compile.
    std::array<const char*, kKinds.size()> sentences; // one per kind, in its order
};

// Used for the main change list of every version and for the tabled notes; listItem replaces {n}
// and {v} in these.
const Language kEnglish{"English", "en", false, {
    "Fixed the rounding of the last payment when a schedule has {n} periods or more.",
    "Exporting a schedule of {n} rows to a spreadsheet is now three times faster.",
    "Connections to the update server refuse certificates signed with SHA-1.",
    "The help explains how extra payments shorten the term, with {n} new examples.",
    "New: the summary shows the interest paid in each calendar year beside the total.",
    "Printed schedules repeat the column headings on every page, also in landscape.",
    "The loan window follows the desktop's dark mode and no longer flickers when it opens.",
    "Weekly payments that start on the 31st of a month now fall on the right day in February.",
    "Documents saved by version {v} open again with their notes and tags.",
    "Tab moves through the fields in the order they are shown, and Ctrl+E exports the schedule.",
    "Rates with four decimals (such as 3.875 %) are kept as typed instead of being rounded.",
    "Updated translations for {n} languages; thanks to everyone who helped.",
    "Removed the toolbar setting that had no effect since version {v}.",
    "A warning now appears before a loan with unsaved changes is closed.",
}};

// Three groups, one language of each in every version.
const std::array<std::array<Language, 3>, 3> kOtherLanguages{{
    {{
        {"Deutsch", "de", false, {
            "Die Rundung der letzten Rate bei Tilgungsplänen mit {n} oder mehr Perioden wurde korrigiert.",
            "Der Export eines Tilgungsplans mit {n} Zeilen in eine Tabellenkalkulation ist jetzt dreimal so schnell.",
            "Verbindungen zum Update-Server lehnen mit SHA-1 signierte Zertifikate ab.",
            "Die Hilfe erklärt mit {n} neuen Beispielen, wie Sondertilgungen die Laufzeit verkürzen.",
            "Neu: Die Übersicht zeigt die in jedem Kalenderjahr gezahlten Zinsen neben der Gesamtsumme.",
            "Gedruckte Tilgungspläne wiederholen die Spaltenüberschriften auf jeder Seite, auch im Querformat.",
            "Das Kreditfenster folgt dem dunklen Modus des Desktops und flackert beim Öffnen nicht mehr.",
            "Wöchentliche Zahlungen, die am 31. eines Monats beginnen, fallen im Februar jetzt auf den richtigen Tag.",
            "Mit Version {v} gespeicherte Dokumente öffnen sich wieder mit ihren Notizen und Schlagwörtern.",
            "Die Tabulatortaste springt in der angezeigten Reihenfolge durch die Felder, und Strg+E exportiert den "
            "Plan.",
            "Zinssätze mit vier Nachkommastellen (etwa 3,875 %) bleiben so, wie sie eingegeben wurden.",
            "Aktualisierte Übersetzungen für {n} Sprachen – danke an alle, die mitgeholfen haben.",
            "Die Einstellung der Symbolleiste, die seit Version {v} keine Wirkung mehr hatte, wurde entfernt.",
            "Vor dem Schließen eines Kredits mit ungesicherten Änderungen erscheint jetzt eine Warnung.",
        }},
        {"Français", "fr", false, {
            "Correction de l'arrondi de la dernière échéance lorsqu'un échéancier compte {n} périodes ou plus.",
            "L'export d'un échéancier de {n} lignes vers un tableur est désormais trois fois plus rapide.",
            "Les connexions au serveur de mises à jour refusent les certificats signés avec SHA-1.",
            "L'aide explique comment les remboursements anticipés raccourcissent la durée, avec {n} nouveaux "
            "exemples.",
            "Nouveau : le récapitulatif affiche les intérêts payés pour chaque année civile à côté du total.",
            "Les échéanciers imprimés répètent les en-têtes de colonnes sur chaque page, y compris en paysage.",
            "La fenêtre du prêt suit le mode sombre du bureau et ne scintille plus à l'ouverture.",
            "Les paiements hebdomadaires qui commencent le 31 du mois tombent désormais le bon jour en février.",
            "Les documents enregistrés avec la version {v} s'ouvrent de nouveau avec leurs notes et leurs étiquettes.",
            "La touche Tab parcourt les champs dans l'ordre affiché, et Ctrl+E exporte l'échéancier.",
            "Les taux à quatre décimales (par exemple 3,875 %) sont conservés tels que saisis au lieu d'être arrondis.",
            "Traductions mises à jour pour {n} langues ; merci à toutes celles et ceux qui ont aidé.",
            "Suppression du réglage de la barre d'outils qui n'avait plus d'effet depuis la version {v}.",
            "Un avertissement s'affiche désormais avant la fermeture d'un prêt dont les modifications ne sont pas "
            "enregistrées.",
        }},
        {"Español", "es", false, {
            "Se corrigió el redondeo del último pago cuando un calendario tiene {n} periodos o más.",
            "Exportar un calendario de {n} filas a una hoja de cálculo ahora es tres veces más rápido.",
            "Las conexiones con el servidor de actualizaciones rechazan los certificados firmados con SHA-1.",
            "La ayuda explica cómo los pagos adicionales acortan el plazo, con {n} ejemplos nuevos.",
            "Novedad: el resumen muestra los intereses pagados en cada año natural junto al total.",
            "Los calendarios impresos repiten los encabezados de columna en cada página, también en horizontal.",
            "La ventana del préstamo sigue el modo oscuro del escritorio y ya no parpadea al abrirse.",
            "Los pagos semanales que empiezan el día 31 de un mes ahora caen en el día correcto en febrero.",
            "Los documentos guardados con la versión {v} vuelven a abrirse con sus notas y etiquetas.",
            "La tecla Tab recorre los campos en el orden en que se muestran, y Ctrl+E exporta el calendario.",
            "Los tipos de interés con cuatro decimales (como 3,875 %) se conservan tal como se escribieron, sin "
            "redondear.",
            "Traducciones actualizadas para {n} idiomas; gracias a todas las personas que ayudaron.",
            "Se eliminó el ajuste de la barra de herramientas que no tenía efecto desde la versión {v}.",
            "Ahora aparece un aviso antes de cerrar un préstamo con cambios sin guardar.",
        }},
    }},
    {{
        {"日本語", "ja", false, {
            "返済回数が{n}回以上の返済予定表で、最終回の支払額の端数処理を修正しました。",
            "{n}行の返済予定表を表計算ソフトへ書き出す処理が約3倍速くなりました。",
            "アップデートサーバーへの接続で、SHA-1で署名された証明書を拒否するようになりました。",
            "繰上げ返済で返済期間が短くなる仕組みを、{n}件の新しい例とともにヘルプで説明しました。",
            "新機能：概要に、暦年ごとに支払った利息を合計の横に表示します。",
            "印刷した返済予定表では、横向きでもすべてのページに列見出しが表示されます。",
            "ローンのウィンドウがデスクトップのダークモードに従い、開くときのちらつきがなくなりました。",
            "月の31日に始まる毎週の支払いが、2月にも正しい日付になるようになりました。",
            "バージョン{v}で保存した書類が、メモとタグを保ったまま再び開けるようになりました。",
            "Tabキーで表示順に入力欄を移動でき、Ctrl+Eで返済予定表を書き出せます。",
            "小数点以下4桁の金利（3.875 %など）を丸めずに入力どおり保持します。",
            "{n}言語の翻訳を更新しました。ご協力いただいた皆さまに感謝します。",
            "バージョン{v}以降効果のなかったツールバーの設定を削除しました。",
            "未保存の変更があるローンを閉じる前に警告が表示されるようになりました。",
        }},
        {"中文", "zh", false, {
            "修复了还款计划达到{n}期或以上时最后一期还款额的舍入问题。",
            "将{n}行的还款计划导出到电子表格的速度提高了三倍。",
            "与更新服务器的连接现在会拒绝使用 SHA-1 签名的证书。",
            "帮助文档新增{n}个示例，说明提前还款如何缩短贷款期限。",
            "新功能：摘要会在总额旁显示每个日历年支付的利息。",
            "打印的还款计划在每一页都会重复列标题，横向打印也不例外。",
            "贷款窗口会跟随桌面的深色模式，打开时不再闪烁。",
            "从某月31日开始的每周还款，在二月也会落在正确的日期。",
            "用 {v} 版本保存的文档可以重新打开，备注和标签都会保留。",
            "按 Tab 键会按显示顺序在字段之间移动，按 Ctrl+E 可导出还款计划。",
            "带四位小数的利率（例如 3.875 %）会按输入保留，不再被舍入。",
            "更新了{n}种语言的翻译，感谢所有提供帮助的人。",
            "删除了自 {v} 版本起已无作用的工具栏设置。",
            "关闭含有未保存更改的贷款前，现在会显示警告。",
        }},
        {"한국어", "ko", false, {
            "상환 일정이 {n}회 이상일 때 마지막 납입금의 반올림 오류를 수정했습니다.",
            "{n}행짜리 상환 일정을 스프레드시트로 내보내는 속도가 세 배 빨라졌습니다.",
            "업데이트 서버에 연결할 때 SHA-1로 서명된 인증서를 거부합니다.",
            "도움말에 중도 상환으로 기간이 줄어드는 방식을 설명하는 새 예제 {n}개를 추가했습니다.",
            "새 기능: 요약에 연도별로 낸 이자가 합계 옆에 표시됩니다.",
            "인쇄한 상환 일정의 모든 페이지에 열 제목이 반복되며, 가로 방향에서도 마찬가지입니다.",
            "대출 창이 데스크톱의 어두운 모드를 따르며, 열 때 더 이상 깜박이지 않습니다.",
            "매월 31일에 시작하는 주간 납입이 2월에도 올바른 날짜에 잡힙니다.",
            "버전 {v}에서 저장한 문서를 메모와 태그 그대로 다시 열 수 있습니다.",
            "Tab 키로 화면에 보이는 순서대로 입력란을 이동하고, Ctrl+E로 상환 일정을 내보냅니다.",
            "소수점 네 자리 금리(예: 3.875 %)를 반올림하지 않고 입력한 그대로 유지합니다.",
            "{n}개 언어의 번역을 업데이트했습니다. 도와주신 모든 분께 감사드립니다.",
            "버전 {v}부터 효과가 없던 도구 모음 설정을 제거했습니다.",
            "저장하지 않은 변경 사항이 있는 대출을 닫기 전에 경고가 표시됩니다.",
        }},
    }},
    {{
        {"العربية", "ar", true, {
            "تم إصلاح تقريب الدفعة الأخيرة عندما يتضمن جدول السداد {n} فترة أو أكثر.",
            "أصبح تصدير جدول سداد من {n} صفًا إلى جدول بيانات أسرع بثلاث مرات.",
            "ترفض الاتصالات بخادم التحديثات الآن الشهادات الموقعة باستخدام SHA-1.",
            "يشرح دليل المساعدة كيف تقصّر الدفعات الإضافية مدة القرض، مع {n} أمثلة جديدة.",
            "جديد: يعرض الملخص الفائدة المدفوعة في كل سنة ميلادية بجانب المجموع.",
            "تكرر جداول السداد المطبوعة عناوين الأعمدة في كل صفحة، حتى في الوضع الأفقي.",
            "تتبع نافذة القرض الوضع الداكن لسطح المكتب ولم تعد تومض عند فتحها.",
            "الدفعات الأسبوعية التي تبدأ في اليوم 31 من الشهر تقع الآن في اليوم الصحيح من فبراير.",
            "تُفتح المستندات المحفوظة بالإصدار {v} مرة أخرى مع ملاحظاتها ووسومها.",
            "ينتقل مفتاح Tab بين الحقول بالترتيب الظاهر، ويصدّر Ctrl+E جدول السداد.",
            "تُحفظ أسعار الفائدة ذات المنازل العشرية الأربعة (مثل 3.875 %) كما كُتبت دون تقريب.",
            "تحديث الترجمات إلى {n} لغة؛ شكرًا لكل من ساعد.",
            "أزيل إعداد شريط الأدوات الذي لم يعد له أثر منذ الإصدار {v}.",
            "يظهر الآن تحذير قبل إغلاق قرض يحتوي على تغييرات غير محفوظة.",
        }},
        {"עברית", "he", true, {
            "תוקן עיגול התשלום האחרון כאשר בלוח הסילוקין יש {n} תקופות או יותר.",
            "ייצוא לוח סילוקין של {n} שורות לגיליון אלקטרוני מהיר עכשיו פי שלושה.",
            "החיבורים לשרת העדכונים דוחים כעת אישורים שנחתמו ב-SHA-1.",
            "העזרה מסבירה כיצד תשלומים נוספים מקצרים את תקופת ההלוואה, עם {n} דוגמאות חדשות.",
            "חדש: הסיכום מציג את הריבית ששולמה בכל שנה קלנדרית לצד הסכום הכולל.",
            "לוחות סילוקין מודפסים חוזרים על כותרות העמודות בכל עמוד, גם לרוחב.",
            "חלון ההלוואה עוקב אחר המצב הכהה של שולחן העבודה ואינו מהבהב עוד בפתיחה.",
            "תשלומים שבועיים שמתחילים ב-31 לחודש חלים כעת ביום הנכון גם בפברואר.",
            "מסמכים שנשמרו בגרסה {v} נפתחים שוב עם ההערות והתגיות שלהם.",
            "מקש Tab עובר בין השדות לפי סדר הופעתם, ו-Ctrl+E מייצא את לוח הסילוקין.",
            "ריביות עם ארבע ספרות אחרי הנקודה (כמו 3.875 %) נשמרות כפי שהוקלדו, ללא עיגול.",
            "עודכנו התרגומים ל-{n} שפות; תודה לכל מי שעזר.",
            "הוסרה הגדרת סרגל הכלים שלא הייתה לה השפעה מאז גרסה {v}.",
            "כעת מופיעה אזהרה לפני סגירת הלוואה עם שינויים שלא נשמרו.",
        }},
        {"Русский", "ru", false, {
            "Исправлено округление последнего платежа, когда в графике {n} периодов или больше.",
            "Экспорт графика из {n} строк в электронную таблицу теперь работает втрое быстрее.",
            "Соединения с сервером обновлений отклоняют сертификаты, подписанные SHA-1.",
            "Справка объясняет на {n} новых примерах, как досрочные платежи сокращают срок кредита.",
            "Новое: в сводке рядом с итогом показаны проценты, уплаченные за каждый календарный год.",
            "В напечатанном графике заголовки столбцов повторяются на каждой странице, в том числе в альбомной "
            "ориентации.",
            "Окно кредита следует тёмной теме рабочего стола и больше не мерцает при открытии.",
            "Еженедельные платежи, начинающиеся 31-го числа, теперь приходятся на правильный день и в феврале.",
            "Документы, сохранённые в версии {v}, снова открываются с заметками и метками.",
            "Клавиша Tab переходит по полям в порядке их расположения, а Ctrl+E экспортирует график.",
            "Ставки с четырьмя знаками после запятой (например, 3,875 %) сохраняются без округления.",
            "Обновлены переводы на {n} языков — спасибо всем, кто помогал.",
            "Удалена настройка панели инструментов, которая не действовала с версии {v}.",
            "Перед закрытием кредита с несохранёнными изменениями теперь появляется предупреждение.",
        }},
    }},
}};

constexpr int kNewest = 412; // version 4.1.2 comes first, then 4.1.1, 4.1.0, 4.0.9, ...
// Each version lists this many English changes and, for the detailed table, the same number of
// rows. kindOf keeps them distinct: item * 3 for items 0 to 5 gives 0, 3, 6, 9, 12 and 15 % 14 =
// 1.
constexpr int kEnglishItems = 6;
// Translated sections use items 0 to 3, so they repeat the kinds of the first four English items
// of the same version.
constexpr int kTranslatedItems = 4;

// Version v (0 the newest) as its number: "4.1.2".
QByteArray versionName(int v)
{
    // Indices past kNewest clamp to 0 and read "0.0.0". Otherwise the digits are hundreds, tens
    // and ones: version 5 gives 407, so "4.0.7".
    const int n = std::max(kNewest - v, 0);
    return QByteArray::number(n / 100) + '.' + QByteArray::number(n / 10 % 10) + '.' + QByteArray::number(n % 10);
}

// One release in three weeks, back from 18 November 2024: "18 November 2024".
QByteArray releaseDate(int v)
{
    // Each index steps 21 days further back; the "MMMM" format writes the month as a name.
    return QDate(2024, 11, 18).addDays(-21 * v).toString(QStringLiteral("d MMMM yyyy")).toUtf8();
}

// The kind of the item-th change of version v; the changes of a version differ.
int kindOf(int v, int item)
{
    // Version 3, item 0 gives 15 % 14 = 1, the export kind; item 1 gives 18 % 14 = 4. Because 3
    // and 14 share no factor, items 0 to 13 of one version all land on different kinds.
    return (v * 5 + item * 3) % kKinds.size();
}

QByteArray ticket(int v, int item)
{
    // The result always lies in 1000 to 1899; version 1 item 1 gives 1000 + 248 % 900 = 1248.
    return QByteArray::number(1000 + (v * 37 + item * 211) % 900);
}

QByteArray ticketLink(int v, int item)
{
    // The same number serves as the link target and, after "#", as the visible link text.
    const QByteArray number = ticket(v, item);
    return "<a href=\"https://tracker.example.com/issues/" + number + "\">#" + number + "</a>";
}

// The item-th change of version v in language: its emoji, its sentence, and for every other change its ticket.
QByteArray listItem(const Language& language, int v, int item)
{
    // The kind and the sentence come from the same kindOf value, so the emoji, the {n} rule and
    // the wording always belong together.
    const Kind& kind = kKinds[kindOf(v, item)];
    QByteArray sentence = language.sentences[kindOf(v, item)];
    // The export kind in version 3 gives 1200 + 480 * (3 % 8) = 2640.
    sentence.replace("{n}", QByteArray::number(kind.base + kind.step * (v % kind.cycle)));
    // {v} names the version 14 indices older: for version 0 that is 412 - 14 = 398, written
    // "3.9.8".
    sentence.replace("{v}", versionName(v + 14));
    QByteArray text = "<li>" + kind.emoji[(v + item) % kind.emoji.size()] + ' ' + sentence;
    // Only even items (0, 2 and 4 in the English list) end with a ticket link, so each list mixes
    // items with and without links.
    if (item % 2 == 0)
        text += " (" + ticketLink(v, item) + ')';
    return text + "</li>";
}

// A part of the page: its opening, its pieces (list items, table rows, or one whole element) and its closing.
struct Block {
    // Written only when at least one piece fits, and then always together with close, so no
    // opening is left unclosed.
    QByteArray open;
    // filled() adds each piece whole or not at all; a block with a single piece is therefore all
    // or nothing.
    QList<QByteArray> pieces;
    QByteArray close;
};

// One version of the notes, in page order: a heading, a release line with two links, six English
// changes, and for every fifth version a detail table. v % 5 == 4 picks versions 4, 9, 14 and so
// on. Last comes one translated section per language group.
QList<Block> versionBlocks(int v)
{
    const QByteArray name = versionName(v);
    QList<Block> blocks;
    // The heading and the release paragraph are single-piece blocks with no open or close, so the
    // page either takes each whole or ends before it.
    blocks.append(Block{{}, {"<h2>Version " + name + "</h2>"}, {}});
    blocks.append(Block{{},
                        {"<p>Released on " + releaseDate(v) + ". <a href=\"https://www.example.com/download/" +
                         name + "\">Download</a> · <a href=\"https://www.example.com/notes/" + name +
                         "\">Full release notes</a></p>"},
                        {}});
    Block changes{"<ul>", {}, "</ul>"};
    for (int i = 0; i < kEnglishItems; ++i)
        changes.pieces.append(listItem(kEnglish, v, i));
    blocks.append(changes);
    if (v % 5 == 4) {
        // The table's heading and column row sit in open, so they appear only when at least one
        // data row fits after them.
        Block table{"<h3>Changes in detail</h3><table border=\"1\" cellpadding=\"3\"><tr><th>Change</th>"
                    "<th>Area</th><th>Platforms</th><th>Ticket</th><th>Status</th></tr>",
                    {},
                    "</table>"};
        for (int i = 0; i < kEnglishItems; ++i) {
            const Kind& kind = kKinds[kindOf(v, i)];
            // Items 2 and 5 (i % 3 == 2) name one platform, the others three; the ticket matches
            // the one ticket() gives the same list item.
            table.pieces.append(QByteArray("<tr><td>") + kind.change + "</td><td>" + kind.area + "</td><td>" +
                                (i % 3 == 2 ? "Windows" : "Windows, macOS, Linux") + "</td><td>" +
                                ticketLink(v, i) + "</td><td>✅ " + kind.status + "</td></tr>");
        }
        blocks.append(table);
    }
    for (int group = 0; group < int(kOtherLanguages.size()); ++group) {
        // Rotates within each group by (v + group) % 3. Version 0 takes the first language of
        // group 0, the second of group 1 and the third of group 2; each later version shifts all
        // three by one.
        const Language& language = kOtherLanguages[group][(v + group) % kOtherLanguages[group].size()];
        const QByteArray dir = language.rightToLeft ? " dir=\"rtl\"" : "";
        Block section{"<div lang=\"" + QByteArray(language.code) + "\"" + dir + "><h3>" + language.name + "</h3><ul>",
                      {},
                      "</ul></div>"};
        for (int i = 0; i < kTranslatedItems; ++i)
            section.pieces.append(listItem(language, v, i));
        blocks.append(section);
    }
    return blocks;
}

// The page: head, then the blocks of part 0, 1, 2, ... as long as they fit in bytes (see honestNotes).
template<typename Parts>
QByteArray filled(QByteArray html, qint64 bytes, Parts parts)
{
    // Fifteen bytes, held back from the limit so that the closing tags still fit once the content
    // stops.
    const QByteArray tail = "</body></html>\n";
    // The finished page is at most bytes long provided the head fits; the head is never cut. When
    // bytes cannot hold the head plus the tail, the result is just the head and the tail.
    const qint64 limit = bytes - tail.size();
    // v has no upper bound. The loop ends only at the first block whose pieces do not all fit.
    // Every block has at least one piece and each version adds bytes, so a finite size always
    // reaches such a block.
    for (int v = 0;; ++v)
        for (const Block& block : parts(v)) {
            // As many of the block's pieces as fit, with its opening and closing; none at all when none fits.
            QByteArray part = block.open;
            qsizetype fitted = 0;
            for (const QByteArray& piece : block.pieces) {
                // The close is counted before a piece is taken, so an accepted piece always leaves
                // room to close its block. With 100 bytes left, "<ul>" open, "</ul>" close and a
                // 95-byte item: 4 + 95 + 5 = 104 > 100, so the list is dropped.
                if (html.size() + part.size() + piece.size() + block.close.size() > limit)
                    break;
                part += piece;
                ++fitted;
            }
            // With no piece fitted, the opening is dropped too, so no empty list, table or section
            // appears.
            if (fitted > 0)
                html += part + block.close;
            // Stops at the first piece that does not fit, even if a later and shorter one would.
            // The page is therefore always a prefix of the full sequence, cut at a piece boundary.
            if (fitted < block.pieces.size())
                return html + tail;
        }
}

QByteArray notesHead()
{
    // Shared by both kinds of notes page; filled() adds the closing body and html tags.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>What's new</title></head><body>"
           "<h1>What's new</h1><p>The changes of each version, newest first. Earlier versions are on "
           "<a href=\"https://www.example.com/notes/\">the website</a>.</p>";
}

// A shorter layout per version: heading and date as one piece, English items 0 to 2 (two of them
// with tickets), and a table of all six kinds without platform or ticket columns. It has no
// translated sections.
QList<Block> tabledVersionBlocks(int v)
{
    const QByteArray name = versionName(v);
    QList<Block> blocks;
    blocks.append(Block{{}, {"<h2>Version " + name + "</h2><p>Released on " + releaseDate(v) + ".</p>"}, {}});
    Block changes{"<ul>", {}, "</ul>"};
    for (int i = 0; i < 3; ++i)
        changes.pieces.append(listItem(kEnglish, v, i));
    blocks.append(changes);
    // Its heading row lives in open, so the table is written only when at least one data row fits.
    Block table{"<table border=\"1\"><tr><th>Change</th><th>Area</th><th>Status</th></tr>", {}, "</table>"};
    for (int i = 0; i < kEnglishItems; ++i) {
        const Kind& kind = kKinds[kindOf(v, i)];
        table.pieces.append(QByteArray("<tr><td>") + kind.change + "</td><td>" + kind.area + "</td><td>" +
                            kind.status + "</td></tr>");
    }
    blocks.append(table);
    return blocks;
}

// An article's language: the words of its sections. {n} in a sentence or cell is a number, written in digits
// unless the language writes its numbers in words (numbers, one for each section in turn).
struct ArticleText {
    const char* code;
    bool rightToLeft;
    // Chosen by section index modulo their count; headings[0] also becomes the page's h1 in
    // honestArticle.
    QList<QByteArray> headings;
    // Picked by (s * 3 + i) modulo their count, so lists of six or eight sentences both work.
    QList<QByteArray> sentences;
    std::array<const char*, 9> table; // a heading row and two rows, three cells each
    // Link text of the paragraph that closes every section.
    const char* related;
    // When not empty, a section's number is numbers[s % numbers.size()], and the section heading
    // carries no digits.
    QList<QByteArray> numbers; // empty: digits
};

// Returns a function-local static built on first use, so the reference stays valid for the rest of
// the program. The languages differ in sentence count, eight or six, which changes how sections
// wrap through them.
const ArticleText& articleText(ArticleLanguage language)
{
    static const ArticleText japanese{"ja", false,
        {"返済予定表の作り方", "繰上げ返済について", "印刷と書き出し", "よくある質問"},
        {"返済予定表は、借入金額、金利、返済回数を入力すると自動的に作成されます。",
         "繰上げ返済を追加すると、残りの返済期間と支払う利息の合計が再計算されます。",
         "金利は小数点以下{n}桁まで入力でき、入力した値はそのまま保存されます。",
         "印刷する前に、ファイルメニューの印刷プレビューでページの向きと余白を確認してください。",
         "書き出したファイルは、ほとんどの表計算ソフトでそのまま開くことができます。",
         "支払日が月末に当たる場合は、その月の最終営業日に調整されます。",
         "複数のローンを比較するには、それぞれを別のウィンドウで開いて並べて表示します。",
         "設定はユーザーごとに保存され、次回起動したときにも引き継がれます。"},
        {"項目", "説明", "既定値", "金利", "年利（％）", "3.875", "返済回数", "月単位の回数", "{n}"},
        "関連する記事を見る", {}};
    static const ArticleText arabicDigits{"ar", true,
        {"كيفية إنشاء جدول السداد", "الدفعات الإضافية", "الطباعة والتصدير", "أسئلة شائعة"},
        {"يُنشأ جدول السداد تلقائيًا عند إدخال مبلغ القرض وسعر الفائدة وعدد الدفعات.",
         "عند إضافة دفعة إضافية يُعاد حساب المدة المتبقية ومجموع الفائدة المدفوعة.",
         "يمكن إدخال سعر الفائدة بما يصل إلى {n} منازل عشرية، ويُحفظ كما كُتب.",
         "قبل الطباعة، تحقق من اتجاه الصفحة والهوامش في معاينة الطباعة من قائمة الملف.",
         "يمكن فتح الملفات المصدّرة مباشرة في معظم برامج جداول البيانات.",
         "إذا وقع موعد الدفع في آخر الشهر، فإنه يُنقل إلى آخر يوم عمل في ذلك الشهر.",
         "لمقارنة عدة قروض، افتح كل قرض في نافذة مستقلة وضعها جنبًا إلى جنب.",
         "تُحفظ الإعدادات لكل مستخدم وتبقى كما هي عند تشغيل البرنامج في المرة التالية، حتى بعد {n} أشهر."},
        {"البند", "الوصف", "القيمة الافتراضية", "سعر الفائدة", "نسبة سنوية", "3.875 %", "عدد الدفعات",
         "بالأشهر", "{n}"},
        "اقرأ المقالات ذات الصلة", {}};
    // A copy of arabicDigits with only the third cell of the first data row and the number words
    // changed; headings and sentences are the same text.
    static const ArticleText arabicWords = [] {
        ArticleText text = arabicDigits;
        text.table[5] = "ثلاثة وسبعة أثمان بالمئة";
        text.numbers = {"أربع", "ثلاثمائة وستين", "اثنتي عشرة", "مائة وعشرين", "ست", "مائتين وأربعين"};
        return text;
    }();
    static const ArticleText hindi{"hi", false,
        {"भुगतान अनुसूची कैसे बनाएँ", "अतिरिक्त भुगतान", "छपाई और निर्यात", "अक्सर पूछे जाने वाले प्रश्न"},
        {"ऋण राशि, ब्याज दर और किस्तों की संख्या दर्ज करने पर भुगतान अनुसूची अपने आप बन जाती है।",
         "अतिरिक्त भुगतान जोड़ने पर शेष अवधि और कुल ब्याज फिर से गणना किए जाते हैं।",
         "ब्याज दर दशमलव के बाद {n} अंकों तक दर्ज की जा सकती है और वैसे ही सहेजी जाती है।",
         "छापने से पहले फ़ाइल मेनू के प्रिंट पूर्वावलोकन में पृष्ठ की दिशा और हाशिये जाँच लें।",
         "निर्यात की गई फ़ाइलें अधिकांश स्प्रेडशीट प्रोग्रामों में सीधे खोली जा सकती हैं।",
         "यदि भुगतान की तारीख महीने के अंत में पड़ती है, तो उसे उस महीने के अंतिम कार्यदिवस पर रखा जाता है।",
         "कई ऋणों की तुलना करने के लिए हर ऋण को अलग विंडो में खोलें और उन्हें साथ-साथ रखें।",
         "सेटिंग्स हर उपयोगकर्ता के लिए सहेजी जाती हैं और अगली बार प्रोग्राम शुरू करने पर भी बनी रहती हैं।"},
        {"मद", "विवरण", "डिफ़ॉल्ट", "ब्याज दर", "वार्षिक प्रतिशत", "3.875", "किस्तें", "महीनों में", "{n}"},
        "संबंधित लेख पढ़ें", {}};
    static const ArticleText chinese{"zh", false,
        {"如何生成还款计划", "关于提前还款", "打印与导出", "常见问题"},
        {"输入贷款金额、利率和还款期数后，还款计划会自动生成。",
         "添加提前还款后，剩余期限和应付利息总额会重新计算。",
         "利率最多可以输入小数点后{n}位，并按输入的值保存。",
         "打印之前，请在文件菜单的打印预览中检查页面方向和页边距。",
         "导出的文件可以直接在大多数电子表格软件中打开。",
         "如果还款日是月末，会调整到当月的最后一个工作日。"},
        {"项目", "说明", "默认值", "利率", "年利率（％）", "3.875", "还款期数", "按月计算", "{n}"},
        "查看相关文章", {}};
    static const ArticleText korean{"ko", false,
        {"상환 일정 만들기", "중도 상환 안내", "인쇄와 내보내기", "자주 묻는 질문"},
        {"대출 금액, 금리, 상환 횟수를 입력하면 상환 일정이 자동으로 만들어집니다.",
         "중도 상환을 추가하면 남은 기간과 내야 할 이자의 합계가 다시 계산됩니다.",
         "금리는 소수점 아래 {n}자리까지 입력할 수 있으며 입력한 값 그대로 저장됩니다.",
         "인쇄하기 전에 파일 메뉴의 인쇄 미리 보기에서 용지 방향과 여백을 확인하세요.",
         "내보낸 파일은 대부분의 스프레드시트 프로그램에서 바로 열 수 있습니다.",
         "납입일이 월말이면 그 달의 마지막 영업일로 조정됩니다."},
        {"항목", "설명", "기본값", "금리", "연 이율(%)", "3.875", "상환 횟수", "월 단위", "{n}"},
        "관련 문서 보기", {}};
    static const ArticleText hebrew{"he", true,
        {"איך יוצרים לוח סילוקין", "תשלומים נוספים", "הדפסה וייצוא", "שאלות נפוצות"},
        {"לוח הסילוקין נוצר אוטומטית כשמזינים את סכום ההלוואה, הריבית ומספר התשלומים.",
         "הוספת תשלום נוסף מחשבת מחדש את התקופה שנותרה ואת סך הריבית.",
         "אפשר להזין ריבית עם עד {n} ספרות אחרי הנקודה, והיא נשמרת כפי שהוקלדה.",
         "לפני ההדפסה כדאי לבדוק את כיוון העמוד והשוליים בתצוגה המקדימה.",
         "את הקבצים המיוצאים אפשר לפתוח ישירות ברוב תוכנות הגיליונות האלקטרוניים.",
         "אם מועד התשלום חל בסוף החודש, הוא מועבר ליום העסקים האחרון של אותו חודש."},
        {"פריט", "תיאור", "ברירת מחדל", "ריבית", "אחוז שנתי", "3.875", "תשלומים", "בחודשים", "{n}"},
        "קראו מאמרים קשורים", {}};
    static const ArticleText thai{"th", false,
        {"วิธีสร้างตารางผ่อนชำระ", "การชำระเงินเพิ่มเติม", "การพิมพ์และการส่งออก", "คำถามที่พบบ่อย"},
        {"ตารางผ่อนชำระจะสร้างขึ้นโดยอัตโนมัติเมื่อกรอกจำนวนเงินกู้ อัตราดอกเบี้ย และจำนวนงวด",
         "เมื่อเพิ่มการชำระเงินเพิ่มเติม ระยะเวลาที่เหลือและดอกเบี้ยรวมจะถูกคำนวณใหม่",
         "อัตราดอกเบี้ยกรอกทศนิยมได้สูงสุด {n} ตำแหน่ง และจะบันทึกตามที่กรอกไว้",
         "ก่อนพิมพ์ ให้ตรวจสอบแนวกระดาษและระยะขอบในตัวอย่างก่อนพิมพ์จากเมนูไฟล์",
         "ไฟล์ที่ส่งออกสามารถเปิดได้ทันทีในโปรแกรมตารางคำนวณส่วนใหญ่",
         "หากวันชำระตรงกับสิ้นเดือน ระบบจะเลื่อนไปเป็นวันทำการสุดท้ายของเดือนนั้น"},
        {"รายการ", "คำอธิบาย", "ค่าเริ่มต้น", "อัตราดอกเบี้ย", "ร้อยละต่อปี", "3.875", "จำนวนงวด", "เป็นเดือน", "{n}"},
        "อ่านบทความที่เกี่ยวข้อง", {}};
    switch (language) {
    case ArticleLanguage::Japanese: return japanese;
    case ArticleLanguage::ArabicWithDigits: return arabicDigits;
    case ArticleLanguage::ArabicWithoutDigits: return arabicWords;
    case ArticleLanguage::Hindi: return hindi;
    case ArticleLanguage::Chinese: return chinese;
    case ArticleLanguage::Korean: return korean;
    case ArticleLanguage::Hebrew: return hebrew;
    case ArticleLanguage::Thai: return thai;
    }
    // Reached only for a value that matches none of the cases above; it falls back to the Japanese
    // text.
    return japanese;
}

QList<Block> articleBlocks(const ArticleText& text, int s)
{
    // With digits the number is 4 + (s % 9) * 40, so sections 0, 1 and 2 read 4, 44 and 84, and
    // section 9 repeats 4.
    const QByteArray number = text.numbers.isEmpty() ? QByteArray::number(4 + s % 9 * 40)
                                                     : text.numbers[s % text.numbers.size()];
    // For a text of eight sentences, section 1 starts at sentence 3, and indices wrap past the
    // end.
    const auto sentence = [&](int i) {
        return QByteArray(text.sentences[(s * 3 + i) % text.sentences.size()]).replace("{n}", number);
    };
    QList<Block> blocks;
    // A heading numbered as the section, in digits only where the language writes numbers so.
    blocks.append(Block{{},
                        {"<h2>" + (text.numbers.isEmpty() ? QByteArray::number(s + 1) + ". " : QByteArray()) +
                         text.headings[s % text.headings.size()] + "</h2>"},
                        {}});
    // Each paragraph joins sentences 2p, 2p + 1 and p + 5, so 0, 1 and 5 for the first. A
    // paragraph is one piece, so it is added whole or not at all.
    for (int p = 0; p < 3; ++p)
        blocks.append(Block{{}, {"<p>" + sentence(p * 2) + ' ' + sentence(p * 2 + 1) + ' ' + sentence(p + 5) +
                                 "</p>"}, {}});
    // The four list items take these marks in order, one each.
    static const std::array<const char*, 4> kMarks{"📌", "💡", "✅", "⚠️"};
    Block list{"<ul>", {}, "</ul>"};
    for (int i = 0; i < 4; ++i)
        list.pieces.append("<li>" + QByteArray(kMarks[std::size_t(i)]) + ' ' + sentence(i + 2) + "</li>");
    blocks.append(list);
    Block table{"<table border=\"1\">", {}, "</table>"};
    // Row 0 uses th cells from table[0] to table[2]; rows 1 and 2 use td cells from table[3..5]
    // and table[6..8]. {n} there gets the same number as the section's sentences.
    for (int r = 0; r < 3; ++r) {
        const char* cell = r == 0 ? "th" : "td";
        QByteArray row = "<tr>";
        for (int c = 0; c < 3; ++c)
            row += '<' + QByteArray(cell) + '>' +
                   QByteArray(text.table[std::size_t(r * 3 + c)]).replace("{n}", number) + "</" + cell + '>';
        table.pieces.append(row + "</tr>");
    }
    blocks.append(table);
    // Each section ends with its own link, numbered 1000 + s, with the language code in the path.
    blocks.append(Block{{},
                        {"<p><a href=\"https://www.example.com/kb/" + QByteArray(text.code) + '/' +
                         QByteArray::number(1000 + s) + "\">" + text.related + "</a></p>"},
                        {}});
    return blocks;
}

} // namespace

// The notes page, cut to fit bytes as filled() does.
QByteArray honestNotes(qint64 bytes)
{
    return filled(notesHead(), bytes, versionBlocks);
}

// Same head and same cutting as honestNotes, with the tabled layout for each version.
QByteArray honestTabledNotes(qint64 bytes)
{
    return filled(notesHead(), bytes, tabledVersionBlocks);
}

QByteArray honestArticle(ArticleLanguage language, qint64 bytes)
{
    const ArticleText& text = articleText(language);
    // lang, and dir for right-to-left texts, go on the html element. The h1 is headings[0], which
    // section 0 then repeats as its own h2.
    const QByteArray head = "<!DOCTYPE html><html lang=\"" + QByteArray(text.code) + "\"" +
                            (text.rightToLeft ? " dir=\"rtl\"" : "") +
                            "><head><meta charset=\"utf-8\"></head><body><h1>" + text.headings[0] + "</h1>";
    // The lambda holds text by reference; it refers to a static ArticleText, so it outlives the
    // call.
    return filled(head, bytes, [&text](int s) { return articleBlocks(text, s); });
}

} // namespace testsupport
