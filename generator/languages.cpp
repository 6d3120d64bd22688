/*
 * Backs the language declarations with a fixed table of box words and a few ASCII-only parsers of
 * hyphen-separated tags. The functions split a tag into subtags, then compare each one
 * case-insensitively against lower-case entries. BuiltInWords and WordsFor look up the primary
 * subtag in the word table. IsWellFormedLanguageTag walks the subtags in grammar order with one
 * cursor. IsRightToLeft looks at the script subtag first, and at the primary language only when no
 * script is found.
 */
#include "generator/languages.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tindlewick {
namespace {

// Short phrases as sign-up forms and system dialogs in each language word them. Where a language has a
// polite and a familiar "you", the words take the one its websites mostly use with visitors; Portuguese
// avoids what Brazil and Portugal say differently, Hebrew the forms that differ by gender.
constexpr BoxWords kLanguages[] = {
    {"en", "English", "Your e-mail address", "Close", "(optional)", true,
     "Almost done: send the e-mail your mail program has opened.",
     "Almost done: finish in the new tab, then confirm from your inbox.",
     "One moment: your sign-up goes to our list.",
     "Your address was sent. If no e-mail comes to confirm it, please try again.", "Don’t show this again",
     "Subscribe"},
    {"es", "Español", "Tu correo electrónico", "Cerrar", "(opcional)", true,
     "Casi listo: envía el correo que ha abierto tu programa de correo.",
     "Casi listo: termina en la nueva pestaña y luego confirma desde tu bandeja de entrada.",
     "Un momento: tu suscripción va a nuestra lista.",
     "Hemos enviado tu dirección. Si no te llega un correo para confirmarla, inténtalo de nuevo.",
     "No volver a mostrar", "Suscribirse"},
    {"de", "Deutsch", "Ihre E-Mail-Adresse", "Schließen", "(optional)", true,
     "Fast geschafft: Senden Sie die E-Mail, die Ihr E-Mail-Programm geöffnet hat.",
     "Fast geschafft: Schließen Sie die Anmeldung im neuen Tab ab und bestätigen Sie sie dann in Ihrem "
     "Posteingang.",
     "Einen Moment: Ihre Anmeldung geht an unsere Liste.",
     "Ihre Adresse wurde gesendet. Falls keine E-Mail zur Bestätigung kommt, versuchen Sie es bitte erneut.",
     "Nicht mehr anzeigen", "Newsletter abonnieren"},
    // French sets a no-break space before a colon.
    {"fr", "Français", "Votre adresse e-mail", "Fermer", "(facultatif)", true,
     "Presque terminé\u00a0: envoyez l’e-mail que votre messagerie a ouvert.",
     "Presque terminé\u00a0: finalisez dans le nouvel onglet, puis confirmez depuis votre boîte de "
     "réception.",
     "Un instant\u00a0: votre inscription part vers notre liste.",
     "Votre adresse a été envoyée. Si aucun e-mail de confirmation n’arrive, veuillez réessayer.",
     "Ne plus afficher", "S’abonner"},
    {"pt", "Português", "Endereço de e-mail", "Fechar", "(opcional)", true,
     "Quase pronto: envie o e-mail que o seu programa de e-mail abriu.",
     "Quase pronto: conclua na página que se abriu e depois confirme na sua caixa de entrada.",
     "Um momento: a sua inscrição vai para a nossa lista.",
     "O seu endereço foi enviado. Se não receber um e-mail para confirmá-lo, tente novamente.",
     "Não mostrar novamente", "Inscrever-se"},
    {"it", "Italiano", "Il tuo indirizzo email", "Chiudi", "(facoltativo)", true,
     "Quasi fatto: invia l’email che il tuo programma di posta ha aperto.",
     "Quasi fatto: completa nella nuova scheda, poi conferma dalla tua casella di posta.",
     "Un momento: la tua iscrizione va alla nostra lista.",
     "Il tuo indirizzo è stato inviato. Se non ricevi un’email di conferma, riprova.", "Non mostrare più",
     "Iscriviti"},
    {"nl", "Nederlands", "Je e-mailadres", "Sluiten", "(optioneel)", true,
     "Bijna klaar: verstuur de e-mail die je e-mailprogramma heeft geopend.",
     "Bijna klaar: rond het af in het nieuwe tabblad en bevestig daarna via je inbox.",
     "Een moment: je aanmelding gaat naar onze lijst.",
     "Je adres is verstuurd. Krijg je geen e-mail om het te bevestigen, probeer het dan opnieuw.",
     "Niet meer tonen", "Aanmelden"},
    {"pl", "Polski", "Adres e-mail", "Zamknij", "(opcjonalnie)", true,
     "Prawie gotowe: wyślij wiadomość otwartą w programie pocztowym.",
     "Prawie gotowe: dokończ w nowej karcie, a potem potwierdź w skrzynce odbiorczej.",
     "Chwileczkę: zapisujemy Cię na naszą listę.",
     "Twój adres został wysłany. Jeśli nie dostaniesz e-maila z prośbą o potwierdzenie, spróbuj ponownie.",
     "Nie pokazuj ponownie", "Zapisz się"},
    {"ja", "日本語", "メールアドレス", "閉じる", "（任意）", false,
     "あと少しです。メールソフトで開いたメールを送信してください。",
     "あと少しです。新しいタブで手続きを完了し、届いたメールから確認してください。",
     "しばらくお待ちください。登録を送信しています。",
     "アドレスを送信しました。確認メールが届かない場合は、もう一度お試しください。", "今後表示しない",
     "登録する"},
    {"ru", "Русский", "Адрес электронной почты", "Закрыть", "(необязательно)", true,
     "Почти готово: отправьте письмо, открытое в вашей почтовой программе.",
     "Почти готово: завершите подписку в новой вкладке, затем подтвердите её из почтового ящика.",
     "Одну минуту: отправляем вашу подписку в наш список.",
     "Ваш адрес отправлен. Если письмо для подтверждения не придёт, попробуйте ещё раз.",
     "Больше не показывать", "Подписаться"},
    {"ar", "العربية", "بريدك الإلكتروني", "إغلاق", "(اختياري)", true,
     "أوشكت على الانتهاء: أرسل الرسالة التي فتحها برنامج البريد لديك.",
     "أوشكت على الانتهاء: أكمل في علامة التبويب الجديدة، ثم أكّد من بريدك الوارد.",
     "لحظة من فضلك: يُرسَل اشتراكك إلى قائمتنا.",
     "أُرسل عنوانك. إذا لم تصلك رسالة لتأكيده، فيُرجى المحاولة مرة أخرى.", "عدم العرض مرة أخرى", "اشترك"},
    {"he", "עברית", "כתובת האימייל שלך", "סגירה", "(לא חובה)", true,
     "כמעט סיימת: יש לשלוח את ההודעה שנפתחה בתוכנת הדואר.",
     "כמעט סיימת: יש להשלים את ההרשמה בכרטיסייה החדשה ולאשר אותה דרך תיבת הדואר הנכנס.",
     "רק רגע: ההרשמה שלך נשלחת לרשימה שלנו.", "הכתובת שלך נשלחה. אם לא תגיע הודעה לאישור, יש לנסות שוב.",
     "לא להציג שוב", "להרשמה"},
};

// Languages written right to left, by primary subtag ("iw" and "ji" are the old codes of Hebrew and
// Yiddish, which pages still carry).
constexpr std::string_view kRightToLeftLanguages[] = {"ar",  "arc", "azb", "ckb", "dv",  "fa",  "he",
                                                      "iw",  "ji",  "ks",  "lrc", "mzn", "nqo", "pnb",
                                                      "prs", "ps",  "sd",  "syr", "ug",  "ur",  "yi"};
// Scripts written right to left, by their subtag in lower case.
constexpr std::string_view kRightToLeftScripts[] = {"arab", "hebr", "thaa", "syrc", "nkoo", "adlm", "rohg"};

// ASCII only: bytes outside A–Z, including every byte of a UTF-8 sequence, pass through unchanged.
constexpr char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// Only ASCII letters count, so a subtag holding an accented or non-Latin letter never matches any
// of the patterns below.
constexpr bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only the first argument is lowered, so the second must already be lower case; the tables'
// entries are, and so are the literals "x" and "i" passed in. "PT" matches "pt", but "pt" never
// matches "PT".
bool equalsLower(std::string_view typed, std::string_view lowerCase) {
    return typed.size() == lowerCase.size() && std::equal(typed.begin(), typed.end(), lowerCase.begin(),
                                                          [](char a, char b) { return lower(a) == b; });
}

// Length bounds are inclusive; letters(s, 4, 4) is how a script subtag is recognised, letters(s,
// 2, 3) a short primary language.
bool letters(std::string_view s, std::size_t least, std::size_t most) {
    return s.size() >= least && s.size() <= most && std::all_of(s.begin(), s.end(), isAlpha);
}
bool digits(std::string_view s, std::size_t count) {
    return s.size() == count && std::all_of(s.begin(), s.end(), isDigit);
}
bool alphanumerics(std::string_view s, std::size_t least, std::size_t most) {
    return s.size() >= least && s.size() <= most &&
           std::all_of(s.begin(), s.end(), [](char c) { return isAlpha(c) || isDigit(c); });
}

// The subtags between the hyphens; an empty one stands for two hyphens in a row or one at an end.
std::vector<std::string_view> subtags(std::string_view tag) {
    // Never empty: a tag without a hyphen, even an empty one, gives a single part, so callers may
    // read parts[0] unchecked.
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t hyphen = tag.find('-', start);
        // When no hyphen is left, hyphen - start wraps to a huge value and substr clamps it,
        // taking the rest. For "en--US" the parts are "en", "" and "US".
        parts.push_back(tag.substr(start, hyphen - start));
        if (hyphen == std::string_view::npos)
            return parts;
        start = hyphen + 1;
    }
}

// Everything before the first hyphen, or the whole tag when there is none; "" for an empty tag.
std::string_view primary(std::string_view tag) {
    return tag.substr(0, tag.find('-'));
}

// The script subtag: four letters after the language and its extended subtags, if any.
std::string_view scriptOf(std::string_view tag) {
    const std::vector<std::string_view> parts = subtags(tag);
    // Index 1 is the first subtag after the language, and i <= 4 allows for at most three
    // extended-language subtags before it. In "zh-yue-Hant", "yue" is skipped and "Hant" is
    // returned; in "sr-RS" the two-letter "RS" stops the search and the result is empty.
    for (std::size_t i = 1; i < parts.size() && i <= 4; ++i) {
        if (letters(parts[i], 4, 4))
            return parts[i];
        if (!letters(parts[i], 3, 3)) // only extended language subtags stand before the script
            break;
    }
    // An empty result tells IsRightToLeft to fall back to the primary language.
    return {};
}

// The array size is deduced, so any of the fixed tables can be passed; the typed side is lowered,
// the entries are compared as written.
template <std::size_t N> bool listed(const std::string_view (&list)[N], std::string_view typed) {
    return std::any_of(std::begin(list), std::end(list),
                       [typed](std::string_view entry) { return equalsLower(typed, entry); });
}

} // namespace

std::span<const BoxWords> BuiltInLanguages() {
    // The span views static storage, so it stays valid for the whole program.
    return kLanguages;
}

const BoxWords* BuiltInWords(std::string_view tag) {
    // Only the primary subtag decides: "PT-br" lowers to "pt" and finds Portuguese. An empty tag
    // gives an empty primary, which matches no entry.
    const std::string_view language = primary(tag);
    for (const BoxWords& words : kLanguages)
        if (equalsLower(language, words.language))
            return &words;
    // A well-formed tag whose language is not in the table comes here too; WordsFor turns this
    // into English.
    return nullptr;
}

const BoxWords& WordsFor(std::string_view tag) {
    const BoxWords* words = BuiltInWords(tag);
    // kLanguages[0] is the English entry, so an unknown or empty tag always yields English words.
    return words != nullptr ? *words : kLanguages[0];
}

bool IsWellFormedLanguageTag(std::string_view tag) {
    const std::vector<std::string_view> parts = subtags(tag);
    // Each subtag must be 1 to 8 ASCII letters or digits; this also rejects an empty tag and any
    // empty part from doubled or trailing hyphens.
    if (!std::all_of(parts.begin(), parts.end(), [](std::string_view s) { return alphanumerics(s, 1, 8); }))
        return false;
    std::size_t at = 0;
    // The lambda captures the cursor by reference, so it tests whichever subtag at points to when
    // it is called.
    const auto privateUse = [&] { // "x" and at least one subtag, to the end
        return equalsLower(parts[at], "x") && parts.size() > at + 1;
    };
    if (privateUse())
        return true;
    if (equalsLower(parts[0], "i")) // the old registered forms, such as i-klingon
        return parts.size() == 2 && letters(parts[1], 3, 8);
    // A four-letter first subtag is reserved and none is registered: more likely a slip than a language.
    if (letters(parts[0], 2, 3)) {
        ++at;
        // Up to three three-letter extended-language subtags follow a two- or three-letter
        // primary; a five- to eight-letter primary takes none.
        for (int extended = 0; extended < 3 && at < parts.size() && letters(parts[at], 3, 3); ++extended)
            ++at;
    } else if (letters(parts[0], 5, 8)) {
        ++at;
    } else {
        return false;
    }
    // The optional parts follow in fixed order: script (four letters), region (two letters or
    // three digits), then variants. "de-CH-1901" passes the region "CH" and the variant "1901" and
    // ends at the last part.
    if (at < parts.size() && letters(parts[at], 4, 4))
        ++at;
    if (at < parts.size() && (letters(parts[at], 2, 2) || digits(parts[at], 3)))
        ++at;
    // A variant is five to eight alphanumerics, or four characters starting with a digit, like
    // "1901".
    while (at < parts.size() &&
           (alphanumerics(parts[at], 5, 8) || (parts[at].size() == 4 && isDigit(parts[at][0]))))
        ++at;
    // A singleton other than x opens an extension, which needs at least one subtag of 2 to 8
    // characters. In "en-a-bbb-x-priv", "a" takes "bbb"; the x singleton then ends the loop and
    // hands over to the private-use check.
    while (at < parts.size() && parts[at].size() == 1 && !equalsLower(parts[at], "x")) {
        const std::size_t singleton = at++;
        while (at < parts.size() && alphanumerics(parts[at], 2, 8))
            ++at;
        if (at == singleton + 1)
            return false; // an extension without a subtag
    }
    if (at < parts.size() && privateUse())
        return true;
    // Any subtag left unmatched makes the tag malformed, such as a second region.
    return at == parts.size();
}

bool IsRightToLeft(std::string_view tag) {
    // A script subtag overrides the language: "az-Arab" is right to left, while "ur-Latn" is not,
    // although "ur" is listed.
    if (const std::string_view script = scriptOf(tag); !script.empty())
        return listed(kRightToLeftScripts, script);
    return listed(kRightToLeftLanguages, primary(tag));
}

bool BoxIsRightToLeft(std::string_view tag, BoxDirection direction) {
    // With an explicit direction the tag is ignored; only Auto consults it, and an empty tag then
    // gives left to right.
    return direction == BoxDirection::Auto ? IsRightToLeft(tag) : direction == BoxDirection::RightToLeft;
}

} // namespace tindlewick
