// SPDX-FileCopyrightText: 2026 The express-test developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every caption and fixed text of the program, exactly as the user sees it. A "\r\n" is a line
// break; labels show it as one.
namespace texts {

inline constexpr char kFrm1Caption[] = "Тест на интенет-зависимость";
inline constexpr char kStartButton[] = "Перейти к тесту";
inline constexpr char kMenuExit[] = "&Выход";
inline constexpr char kMenuHelp[] = "&Справка";
inline constexpr char kMenuAbout[] = "&О программе";
inline constexpr char kIntroduction[] =
    "Перед Вами программа экспресс-диагностики Интернет-зависимости. Вам будет предложено 20 "
    "вопросов с шестью вариантами ответов на каждый из них. Отметьте вариант ответа щелчком "
    "мыши, после чего щелкните по кнопке Ок. По окончании теста компьютер подведет итоги. ";

inline constexpr char kFrm4Caption[] = "Тест";
inline constexpr const char* kAnswers[6] = {
    "Это ко мне не относится", "Редко", "Время от времени", "Иногда", "Часто", "Всегда",
};
inline constexpr char kQuestionName[] = "Вопрос";         // for assistive tools
inline constexpr char kAnswersName[] = "Ответ на вопрос"; // for assistive tools
inline constexpr char kTestExit[] = "Выход";
inline constexpr char kTestOk[] = "\u041E\u043A"; // "Ок" in Cyrillic letters

inline constexpr char kOk[] = "Ok"; // Latin letters
inline constexpr char kResultsCaption[] = "Результаты";
inline constexpr char kResultsCaptionShort[] = "Результаы";
inline constexpr char kVerdict0to19[] =
    "Итоговая цифра в интервале\r\n от 0 до 19 - вы редко  пользуетесь сетью Интернет. Будьте "
    "спокойны - вашему психологическому здоровью ничего не угрожает.\r\n";
inline constexpr char kVerdict20to49[] =
    "Итоговая цифра в интервале от 20 до 49 \u2013 вы обычный пользователь Интернет. Временами "
    "вы остаетесь в сети немного дольше, чем обычно, но вы в состоянии контролировать "
    "использование Интернета. ";
inline constexpr char kVerdict50to79[] =
    "Итоговая цифра в интервале от 50 до 79 \u2013 вы сталкиваетесь с проблемами по причине "
    "чрезмерного (время от времени или часто) использования Интернета. Это уже сигнал - "
    "обратите внимание на вашу жизнь.";
inline constexpr char kVerdict80to100[] =
    "Итоговая цифра в интервале от 80 до 100 \u2013 чрезмерное использование Интернета "
    "породило значительные проблемы в вашей жизни. Вам необходимо осознать влияние Интернета "
    "на вашу жизнь и заняться проблемами, напрямую связанными с использованием Интернета. ";

// The caption of the report of a failure that ends the run.
inline constexpr char kErrorCaption[] = "Ошибка";

inline constexpr char kAboutCaption[] = "О программе";
inline constexpr char kAbout[] =
    "Авторы программы: \r\nВерискина Ялеста, Мерванова Ялеста.\r\n\r\nВ основе программы "
    "анкета, разработанная ведущим исследователем проблемы Интернет-зависимости Дориэлла "
    "Фарвуд. Результаты анализа по анкете, приведенной здесь, не являются окончательными и "
    "могут носить только предварительный характер.\r\n";

} // namespace texts
