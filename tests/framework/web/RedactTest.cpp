/*
 * Checks that QX::redactSecrets replaces the values of listed keys with *** in queries and in
 * JSON, and that QX::isSecretKey agrees on which keys are listed. The table compares whole output
 * strings, so a change to the text around a masked value fails as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/web/Redact.h"

namespace {

TEST(Redact, SecretValuesAreMaskedInQueriesFormsAndJson)
{
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    // Keys match whole and in any case: "PWD" is masked, "qrcode" is not. A JSON value that is no
    // string is replaced whole and without quotes, so "code":40029 becomes "code":*** and the
    // output need not parse as JSON. The nested object holds a "}" inside a string, which must not
    // end the value early. In the cut text the mask runs to the end and gets a closing quote.
    const Case cases[] = {
        {"code exchange URL",
         "https://wx.test/sns/oauth2/access_token?appid=wx1&secret=abc123&code=0a1b&grant_type=authorization_code",
         "https://wx.test/sns/oauth2/access_token?appid=wx1&secret=***&code=***&grant_type=authorization_code"},
        {"refresh URL", "/sns/oauth2/refresh_token?appid=wx1&grant_type=refresh_token&refresh_token=RT",
         "/sns/oauth2/refresh_token?appid=wx1&grant_type=refresh_token&refresh_token=***"},
        {"user info URL", "/sns/userinfo?access_token=AT&openid=OID&lang=zh_CN",
         "/sns/userinfo?access_token=***&openid=***&lang=zh_CN"},
        {"keys in any case", "?Password=p1&PWD=p2&UnionID=u", "?Password=***&PWD=***&UnionID=***"},
        {"keys that merely contain a secret name stay", "?errcode=1&qrcode=x&tokens=3&my_secret_key=4",
         "?errcode=1&qrcode=x&tokens=3&my_secret_key=4"},
        {"empty value", "?code=&a=1", "?code=&a=1"},
        {"JSON strings", R"({"access_token":"AT","expires_in":7200,"refresh_token":"RT","scope":"s"})",
         R"({"access_token":"***","expires_in":7200,"refresh_token":"***","scope":"s"})"},
        {"JSON with blanks and escapes", R"({ "openid" : "a\"b", "nickname":"openid"})",
         R"({ "openid" : "***", "nickname":"openid"})"},
        {"JSON numbers, literals and nesting", R"({"code":40029,"secret":{"k":[1,"}"]},"password":null,"x":1})",
         R"({"code":***,"secret":***,"password":***,"x":1})"},
        {"errcode is no code", R"({"errcode":40029,"errmsg":"invalid code"})",
         R"({"errcode":40029,"errmsg":"invalid code"})"},
        {"cut JSON", R"({"unionid":"UID-th)", R"({"unionid":"***")"},
        {"a query inside a JSON text", R"({"url":"http://x/?token=T1&a=2"})", R"({"url":"http://x/?token=***&a=2"})"},
        {"name alone is no pair", "code", "code"},
        {"nothing to mask", "ok", "ok"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QX::redactSecrets(c.in), c.out);
    }
}

TEST(Redact, TheListCoversTheSignInSecrets)
{
    for (const char* key : {"access_token", "refresh_token", "secret", "code", "openid", "unionid", "password"}) {
        EXPECT_TRUE(QX::isSecretKey(key)) << key;
    }
    // These must stay readable; "errcode" ends in the listed "code" and would be caught by a
    // substring match.
    for (const char* key : {"appid", "grant_type", "errcode", "nickname", "expires_in"}) {
        EXPECT_FALSE(QX::isSecretKey(key)) << key;
    }
}

}  // namespace
