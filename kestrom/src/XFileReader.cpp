// DirectX text meshes. The file is a tree of data objects, "Type [name] { values, objects }", with
// values separated by "," and ";". Templates (the file's own type declarations) and unknown
// objects are skipped. DirectX is left-handed with y up; this engine is right-handed with z up, so
// y and z swap: the swap is a mirror, and with DirectX's clockwise fronts it keeps every face's
// front where it was.
#include "XFileReader.h"

#include "FileNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

namespace kestrom {

namespace {

constexpr int kMaxDepth = 64;

using Matrix = std::array<double, 16>; // row-major, row vectors: v' = v * M

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                m[static_cast<size_t>(i * 4 + j)] +=
                    a[static_cast<size_t>(i * 4 + k)] * b[static_cast<size_t>(k * 4 + j)];
    return m;
}

struct Token {
    enum Type { End, Name, Number, Text, Open, Close, Separator, Error } type = End;
    std::string text;
    double number = 0;
};

class Lexer {
public:
    Lexer(const char* p, const char* end) : p_(p), end_(end) {}

    const Token& Peek() {
        if (!peeked_) {
            next_ = Scan();
            peeked_ = true;
        }
        return next_;
    }
    Token Next() {
        Peek();
        peeked_ = false;
        return next_;
    }
    size_t Remaining() const { return static_cast<size_t>(end_ - p_); }

private:
    Token Scan() {
        for (;;) {
            while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n'))
                ++p_;
            if (p_ < end_ && (*p_ == '#' || (*p_ == '/' && p_ + 1 < end_ && p_[1] == '/'))) {
                while (p_ < end_ && *p_ != '\n')
                    ++p_;
                continue;
            }
            break;
        }
        Token t;
        if (p_ >= end_)
            return t;
        const char c = *p_;
        if (c == '{' || c == '}') {
            t.type = c == '{' ? Token::Open : Token::Close;
            ++p_;
            return t;
        }
        if (c == ';' || c == ',') {
            t.type = Token::Separator;
            ++p_;
            return t;
        }
        if (c == '"') {
            const char* s = ++p_;
            while (p_ < end_ && *p_ != '"')
                ++p_;
            if (p_ >= end_) {
                t.type = Token::Error;
                return t;
            }
            t.type = Token::Text;
            t.text.assign(s, p_);
            ++p_;
            return t;
        }
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            const char* s = p_;
            while (p_ < end_ && ((*p_ >= '0' && *p_ <= '9') || *p_ == '-' || *p_ == '+' || *p_ == '.' ||
                                 *p_ == 'e' || *p_ == 'E'))
                ++p_;
            const std::string digits(s, p_);
            char* stop = nullptr;
            t.number = std::strtod(digits.c_str(), &stop);
            t.type = stop && *stop == '\0' && std::isfinite(t.number) ? Token::Number : Token::Error;
            return t;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '<') {
            const char* s = p_;
            while (p_ < end_ &&
                   ((*p_ >= 'A' && *p_ <= 'Z') || (*p_ >= 'a' && *p_ <= 'z') || (*p_ >= '0' && *p_ <= '9') ||
                    *p_ == '_' || *p_ == '-' || *p_ == '<' || *p_ == '>' || *p_ == '.'))
                ++p_;
            t.type = Token::Name;
            t.text.assign(s, p_);
            return t;
        }
        t.type = Token::Error;
        ++p_;
        return t;
    }

    const char* p_;
    const char* end_;
    Token next_;
    bool peeked_ = false;
};

struct XMaterial {
    uint8_t rgb[3] = {255, 255, 255};
    std::string texture;
};

class Parser {
public:
    Parser(const char* p, const char* end, WorldImage& image, std::string& error)
        : lex_(p, end), im_(image), error_(error) {}

    bool File() {
        while (lex_.Peek().type != Token::End) {
            if (!Object(kNone, kIdentity, 0))
                return false;
        }
        return true;
    }

private:
    bool Fail(const std::string& why) {
        if (error_.empty())
            error_ = why;
        return false;
    }

    // The next number, past any separators.
    bool Num(double& v) {
        while (lex_.Peek().type == Token::Separator)
            lex_.Next();
        const Token t = lex_.Next();
        if (t.type != Token::Number)
            return Fail("a number was expected");
        v = t.number;
        return true;
    }

    bool Count(uint32_t& n) {
        double v;
        if (!Num(v))
            return false;
        // Every value takes at least two characters, so no count can be larger than what is left.
        if (v < 0 || v != std::floor(v) || v > static_cast<double>(lex_.Remaining()))
            return Fail("a count is out of range");
        n = static_cast<uint32_t>(v);
        return true;
    }

    bool Expect(Token::Type type, const char* what) {
        while (type != Token::Separator && lex_.Peek().type == Token::Separator)
            lex_.Next();
        if (lex_.Next().type != type)
            return Fail(std::string("expected ") + what);
        return true;
    }

    // Skips the rest of an object whose "{" has been read.
    bool SkipBody(int depth) {
        int open = 1;
        while (open > 0) {
            const Token t = lex_.Next();
            if (t.type == Token::End || t.type == Token::Error)
                return Fail("unbalanced braces");
            if (t.type == Token::Open && ++open + depth > kMaxDepth * 4)
                return Fail("objects nested too deeply");
            if (t.type == Token::Close)
                --open;
        }
        return true;
    }

    // "Type [name] { ... }" at the current place; `group` is the enclosing frame's group.
    bool Object(uint32_t group, const Matrix& toWorld, int depth) {
        if (depth > kMaxDepth)
            return Fail("objects nested too deeply");
        const Token type = lex_.Next();
        if (type.type == Token::Separator)
            return true;
        if (type.type != Token::Name)
            return Fail("an object type was expected");
        std::string name;
        if (lex_.Peek().type == Token::Name)
            name = lex_.Next().text;
        if (!Expect(Token::Open, "\"{\""))
            return false;
        if (type.text == "template")
            return SkipBody(depth);
        if (type.text == "Frame")
            return Frame(name, group, toWorld, depth);
        if (type.text == "Mesh")
            return Mesh(name, group, toWorld, depth);
        if (type.text == "Material") {
            XMaterial m;
            if (!MaterialBody(m, depth))
                return false;
            if (!name.empty())
                namedMaterials_[name] = m;
            return true;
        }
        return SkipBody(depth);
    }

    bool Frame(const std::string& name, uint32_t father, const Matrix& parent, int depth) {
        const uint32_t g = static_cast<uint32_t>(im_.groups.size());
        ImageGroup ig;
        ig.name = name.empty() ? "frame" : name;
        ig.father = father;
        ig.rank = g;
        im_.groups.push_back(ig);
        Matrix local = kIdentity;
        bool haveMatrix = false;
        for (;;) {
            const Token& t = lex_.Peek();
            if (t.type == Token::Close) {
                lex_.Next();
                return true;
            }
            if (t.type == Token::Name && t.text == "FrameTransformMatrix") {
                lex_.Next();
                if (lex_.Peek().type == Token::Name)
                    lex_.Next();
                if (!Expect(Token::Open, "\"{\""))
                    return false;
                for (double& v : local)
                    if (!Num(v))
                        return false;
                if (!Expect(Token::Close, "\"}\""))
                    return false;
                haveMatrix = true;
                continue;
            }
            // Children come after the frame's own transform.
            (void)haveMatrix;
            if (t.type == Token::End || t.type == Token::Error)
                return Fail("a frame is not closed");
            if (!Object(g, Multiply(local, parent), depth + 1))
                return false;
        }
    }

    bool MaterialBody(XMaterial& m, int depth) {
        double c[4], power, spec[3], emissive[3];
        for (double& v : c)
            if (!Num(v))
                return false;
        if (!Num(power))
            return false;
        for (double& v : spec)
            if (!Num(v))
                return false;
        for (double& v : emissive)
            if (!Num(v))
                return false;
        for (int k = 0; k < 3; ++k)
            m.rgb[k] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0, 1.0) * 255));
        while (lex_.Peek().type != Token::Close) {
            const Token t = lex_.Next();
            if (t.type == Token::Separator)
                continue;
            if (t.type != Token::Name)
                return Fail("unexpected text in a material");
            if (lex_.Peek().type == Token::Name)
                lex_.Next();
            if (!Expect(Token::Open, "\"{\""))
                return false;
            if (t.text == "TextureFilename" || t.text == "TextureFileName") {
                while (lex_.Peek().type == Token::Separator)
                    lex_.Next();
                const Token file = lex_.Next();
                if (file.type != Token::Text)
                    return Fail("a texture file name was expected");
                m.texture = file.text;
                if (!Expect(Token::Close, "\"}\""))
                    return false;
            } else if (!SkipBody(depth + 1)) {
                return false;
            }
        }
        lex_.Next();
        return true;
    }

    uint32_t MaterialIndex(const XMaterial& m) {
        ImageMaterial im;
        std::copy(std::begin(m.rgb), std::end(m.rgb), im.material.rgb);
        im.material.fillType = 2;
        if (!m.texture.empty()) {
            uint32_t b = kNone;
            for (size_t i = 0; i < im_.bitmaps.size(); ++i)
                if (im_.bitmaps[i].fileName == m.texture)
                    b = static_cast<uint32_t>(i);
            if (b == kNone) {
                b = static_cast<uint32_t>(im_.bitmaps.size());
                im_.bitmaps.push_back({m.texture, -1});
            }
            im.material.fillType = 1;
            im.fill = b;
        }
        im_.materials.push_back(im);
        return static_cast<uint32_t>(im_.materials.size() - 1);
    }

    bool Faces(std::vector<std::vector<uint32_t>>& faces, uint32_t limit) {
        uint32_t n;
        if (!Count(n))
            return false;
        faces.resize(n);
        for (auto& f : faces) {
            uint32_t k;
            if (!Count(k))
                return false;
            if (k > UINT16_MAX)
                return Fail("a face has too many points");
            f.resize(k);
            for (uint32_t& i : f) {
                double v;
                if (!Num(v))
                    return false;
                if (v < 0 || v >= limit || v != std::floor(v))
                    return Fail("a face names a missing vertex");
                i = static_cast<uint32_t>(v);
            }
        }
        return true;
    }

    bool Mesh(const std::string& name, uint32_t group, const Matrix& m, int depth) {
        if (group == kNone) { // a mesh outside every frame gets a group of its own
            group = static_cast<uint32_t>(im_.groups.size());
            ImageGroup ig;
            ig.name = name.empty() ? "mesh" : name;
            ig.rank = group;
            im_.groups.push_back(ig);
        }
        uint32_t nv;
        if (!Count(nv))
            return false;
        std::vector<Vec3> vertices(nv);
        for (Vec3& v : vertices)
            if (!Num(v.x) || !Num(v.y) || !Num(v.z))
                return false;
        std::vector<std::vector<uint32_t>> faces, normalFaces;
        if (!Faces(faces, nv))
            return false;
        std::vector<Vec3> normals;
        std::vector<std::array<float, 2>> uv;
        std::vector<uint32_t> faceMaterial;
        std::vector<uint32_t> materials;
        while (lex_.Peek().type != Token::Close) {
            const Token t = lex_.Next();
            if (t.type == Token::Separator)
                continue;
            if (t.type != Token::Name)
                return Fail("unexpected text in a mesh");
            if (lex_.Peek().type == Token::Name)
                lex_.Next();
            if (!Expect(Token::Open, "\"{\""))
                return false;
            if (t.text == "MeshNormals") {
                uint32_t nn;
                if (!Count(nn))
                    return false;
                normals.resize(nn);
                for (Vec3& v : normals)
                    if (!Num(v.x) || !Num(v.y) || !Num(v.z))
                        return false;
                if (!Faces(normalFaces, nn) || !Expect(Token::Close, "\"}\""))
                    return false;
            } else if (t.text == "MeshTextureCoords") {
                uint32_t nt;
                if (!Count(nt))
                    return false;
                uv.resize(nt);
                for (auto& c : uv) {
                    double u, v;
                    if (!Num(u) || !Num(v))
                        return false;
                    c = {static_cast<float>(u), static_cast<float>(v)};
                    if (!std::isfinite(c[0]) || !std::isfinite(c[1]))
                        return Fail("a texture coordinate is out of range");
                }
                if (!Expect(Token::Close, "\"}\""))
                    return false;
            } else if (t.text == "MeshMaterialList") {
                if (!MaterialList(materials, faceMaterial, depth))
                    return false;
            } else if (!SkipBody(depth + 1)) {
                return false;
            }
        }
        lex_.Next();
        return Emit(group, m, vertices, faces, normals, normalFaces, uv, materials, faceMaterial);
    }

    bool MaterialList(std::vector<uint32_t>& materials, std::vector<uint32_t>& faceMaterial, int depth) {
        uint32_t nm, ni;
        if (!Count(nm) || !Count(ni))
            return false;
        faceMaterial.resize(ni);
        for (uint32_t& i : faceMaterial) {
            double v;
            if (!Num(v))
                return false;
            if (v < 0 || v >= nm || v != std::floor(v))
                return Fail("a face names a missing material");
            i = static_cast<uint32_t>(v);
        }
        while (lex_.Peek().type != Token::Close) {
            const Token t = lex_.Next();
            if (t.type == Token::Separator)
                continue;
            if (t.type == Token::Open) { // a reference to a material defined earlier: { Name }
                const Token ref = lex_.Next();
                const auto it = namedMaterials_.find(ref.text);
                if (ref.type != Token::Name || it == namedMaterials_.end())
                    return Fail("a material reference names no material");
                if (!Expect(Token::Close, "\"}\""))
                    return false;
                materials.push_back(MaterialIndex(it->second));
                continue;
            }
            if (t.type != Token::Name)
                return Fail("unexpected text in a material list");
            if (lex_.Peek().type == Token::Name)
                lex_.Next();
            if (!Expect(Token::Open, "\"{\""))
                return false;
            if (t.text == "Material") {
                XMaterial m;
                if (!MaterialBody(m, depth + 1))
                    return false;
                materials.push_back(MaterialIndex(m));
            } else if (!SkipBody(depth + 1)) {
                return false;
            }
        }
        lex_.Next();
        if (materials.size() < nm)
            return Fail("a material list holds fewer materials than it counts");
        return true;
    }

    bool Emit(uint32_t group, const Matrix& m, const std::vector<Vec3>& vertices,
              const std::vector<std::vector<uint32_t>>& faces, const std::vector<Vec3>& normals,
              const std::vector<std::vector<uint32_t>>& normalFaces,
              const std::vector<std::array<float, 2>>& uv, const std::vector<uint32_t>& materials,
              const std::vector<uint32_t>& faceMaterial) {
        // Normals follow the inverse transpose of the linear part: its cofactors, signed by the
        // determinant. A mirroring transform also turns faces round, so their points reverse.
        const double a[3][3] = {{m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}};
        double cof[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                cof[i][j] = a[(i + 1) % 3][(j + 1) % 3] * a[(i + 2) % 3][(j + 2) % 3] -
                            a[(i + 1) % 3][(j + 2) % 3] * a[(i + 2) % 3][(j + 1) % 3];
        const double det = a[0][0] * cof[0][0] + a[0][1] * cof[0][1] + a[0][2] * cof[0][2];
        const bool mirrored = det < 0;
        const double sign = mirrored ? -1 : 1;
        auto place = [&](const Vec3& v) {
            const double x = v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12];
            const double y = v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13];
            const double z = v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14];
            return Vec3{x, z, y};
        };
        auto turn = [&](const Vec3& n) {
            Vec3 r{(n.x * cof[0][0] + n.y * cof[1][0] + n.z * cof[2][0]) * sign,
                   (n.x * cof[0][1] + n.y * cof[1][1] + n.z * cof[2][1]) * sign,
                   (n.x * cof[0][2] + n.y * cof[1][2] + n.z * cof[2][2]) * sign};
            const double len = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
            return len > 0 && std::isfinite(len) ? Vec3{r.x / len, r.z / len, r.y / len} : Vec3{};
        };
        for (size_t f = 0; f < faces.size(); ++f) {
            uint32_t material;
            if (!materials.empty()) {
                const uint32_t k =
                    faceMaterial.empty() ? 0 : faceMaterial[std::min(f, faceMaterial.size() - 1)];
                material = materials[k];
            } else {
                if (plainMaterial_ == kNone)
                    plainMaterial_ = MaterialIndex(XMaterial{});
                material = plainMaterial_;
            }
            const std::vector<uint32_t>& face = faces[f];
            const std::vector<uint32_t>* nf =
                f < normalFaces.size() && normalFaces[f].size() == face.size() ? &normalFaces[f] : nullptr;
            ImagePolygon p;
            p.group = group;
            p.material = material;
            p.count = static_cast<uint16_t>(face.size());
            im_.polygons.push_back(p);
            for (size_t k = 0; k < face.size(); ++k) {
                const size_t at = mirrored ? face.size() - 1 - k : k;
                const uint32_t vi = face[at];
                ImagePoint pt;
                const Vec3 pos = place(vertices[vi]);
                if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z))
                    return Fail("a transformed vertex is out of range");
                pt.xyz[0] = pos.x;
                pt.xyz[1] = pos.y;
                pt.xyz[2] = pos.z;
                if (vi < uv.size()) {
                    pt.uv[0] = uv[vi][0];
                    pt.uv[1] = uv[vi][1];
                }
                if (nf) {
                    const Vec3 n = turn(normals[(*nf)[at]]);
                    pt.normal[0] = static_cast<float>(n.x);
                    pt.normal[1] = static_cast<float>(n.y);
                    pt.normal[2] = static_cast<float>(n.z);
                }
                im_.points.push_back(pt);
            }
        }
        return true;
    }

    Lexer lex_;
    WorldImage& im_;
    std::string& error_;
    std::map<std::string, XMaterial> namedMaterials_;
    uint32_t plainMaterial_ = kNone;
};

} // namespace

bool XFileReader::Recognises(const uint8_t* data, size_t size) {
    return size >= 4 && std::memcmp(data, "xof ", 4) == 0;
}

bool XFileReader::Read(const uint8_t* data, size_t size, WorldImage& image, std::string& error) {
    image = WorldImage{};
    error.clear();
    if (size < 16 || !Recognises(data, size)) {
        error = "not a DirectX file";
        return false;
    }
    const std::string format(reinterpret_cast<const char*>(data) + 8, 4);
    if (format != "txt ") {
        error = "binary or compressed DirectX files (format \"" + format +
                "\") are not supported; save it as text";
        return false;
    }
    const char* p = reinterpret_cast<const char*>(data);
    Parser parser(p + 16, p + size, image, error);
    if (!parser.File()) {
        if (error.empty())
            error = "malformed DirectX file";
        image = WorldImage{};
        return false;
    }
    for (const ImageBitmap& b : image.bitmaps)
        if (!FileNames::IsPlainName(b.fileName)) {
            error = "texture file name \"" + b.fileName + "\" is not a plain file name";
            image = WorldImage{};
            return false;
        }
    return true;
}

} // namespace kestrom
